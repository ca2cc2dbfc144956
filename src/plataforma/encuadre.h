// Where the 640 x 480 picture sits in a window of any size, and where a point
// of that window falls in the picture. Pure arithmetic, so it can be checked
// for sizes no test display has (a HiDPI screen, a fullscreen desktop).
#pragma once

#include <cstdint>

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

// The picture's rectangle in a free area of this many device pixels, at
// `densidad` device pixels per point (1 on most screens, 2 on a HiDPI one):
// the whole scale or the largest 4:3 size that fits, as the mode decides,
// centred, the rest left as black bars. The fitted width is a multiple of 4,
// so its height is exactly three quarters of it.
Rectangulo encuadre(Tamano area, ModoDeEscala modo, double densidad);

// Device pixels per point of a window whose drawable has this size.
double densidad_de(Tamano ventana, Tamano dibujable);

// One axis of a point's picture pixel: the point at n / q device pixels of
// the area, the picture from `origen` and `tamano` device pixels long on that
// axis, `logico` picture pixels. Exact, and not clamped: a point before the
// picture gives a negative pixel, one past it `logico` or more. The window
// and the page both map their points by it.
int pixel_en_el_eje(std::int64_t n, std::int64_t q, int origen, int tamano, int logico);

// The picture pixel under a point of the window. Window coordinates are in
// points and the drawable in pixels (twice as many on a HiDPI screen); the
// result is clamped to the picture, so the bars map to its nearest edge.
Punto punto_logico(Punto en_ventana, Tamano ventana, Tamano dibujable, ModoDeEscala modo);

} // namespace plataforma
