// Where the 640 x 480 picture sits in a window of any size, and where a point
// of that window falls in the picture. Pure arithmetic, so it can be checked
// for sizes no test display has (a HiDPI screen, a fullscreen desktop).
#pragma once

namespace plataforma {

struct Tamano {
    int ancho = 0, alto = 0;
};

struct Rectangulo {
    int x = 0, y = 0, ancho = 0, alto = 0;
};

struct Punto {
    int x = 0, y = 0;
};

// How the picture fills the area it is shown in. automatico: a whole scale
// where it is close to the largest 4:3 size that fits, that size otherwise;
// entera: always a whole scale where one fits; llena: always the largest 4:3
// size. Never stretched.
enum class ModoDeEscala { automatico, entera, llena };

// The largest whole-number scale of 640 x 480 that fits the area; at least 1,
// so a smaller area still gets the picture at its own size.
int escala_entera(Tamano area);

// The picture's rectangle in a drawable of this many pixels: the largest
// whole-number scale that fits, centred, the rest left as black bars. Only a
// drawable smaller than the picture shrinks it, keeping its proportions.
Rectangulo encuadre(Tamano dibujable);

// The picture pixel under a point of the window. Window coordinates are in
// points and the drawable in pixels (twice as many on a HiDPI screen); the
// result is clamped to the picture, so the bars map to its nearest edge.
Punto punto_logico(Punto en_ventana, Tamano ventana, Tamano dibujable);

} // namespace plataforma
