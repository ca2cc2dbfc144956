// Reads screenshots of the game's window at any size, for the tests of the
// size modes. The window is taken as the free area, one device pixel a
// point.
//
//   mira_escalada muestrea VENTANA.png PANTALLA.png MODO
//       the 640 x 480 picture read back at the device pixel under each
//       picture pixel's centre, each taken as the nearest palette colour:
//       exact wherever the picture is uniform around that pixel (the cells'
//       insides, which is what reading the board needs); exit 1 when the
//       bars are not black, as in a window caught before its repaint
//   mira_escalada uniforme VENTANA.png ESPERADA.png MODO [tablero]
//       exit 0 when the window shows ESPERADA (a 640 x 480 picture) where the
//       mode puts it, black around it, and every device pixel whose share of
//       the picture is of one colour in that very colour (on the board only,
//       with tablero); pixels mixing two colours are not judged here
//   mira_escalada encuadre ANCHO ALTO MODO
//       where the mode puts the picture in a window of ANCHO x ALTO:
//       "WIDTH HEIGHT X Y"
//   mira_escalada punto ANCHO ALTO MODO X Y
//       the window point ("X Y") whose device pixel lies over the middle of
//       picture pixel (X, Y), in a window of ANCHO x ALTO
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../endurecimiento/imagen_rgb.h"
#include "plataforma/ajustes.h"
#include "plataforma/encuadre.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/png.h"

namespace {

using plataforma::ALTO;
using plataforma::ANCHO;
using plataforma::ModoDeEscala;
using plataforma::Pixeles;
using plataforma::Rectangulo;

ModoDeEscala modo_de(const std::string& nombre) {
    if (const auto modo = plataforma::modo_de_nombre(nombre)) return *modo;
    sale("unknown mode: " + nombre, 2);
}

Rectangulo encuadre_en(int ancho, int alto, const std::string& modo) {
    return plataforma::encuadre({ancho, alto}, modo_de(modo), 1.0);
}

// The device pixel, counted from the picture's edge, whose span holds the
// middle of picture pixel i: [d, d + 1) holds (i + 1/2) * tamano / logico.
int pixel_sobre(int i, int tamano, int logico) {
    return static_cast<int>((std::int64_t{2} * i + 1) * tamano / (std::int64_t{2} * logico));
}

int mas_cercano(std::uint32_t rgb) {
    int mejor = 0;
    long menor = -1;
    for (int c = 0; c < 16; ++c) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long a = (rgb >> (8 * k)) & 0xFF, b = (plataforma::PALETA[c] >> (8 * k)) & 0xFF;
            d += (a - b) * (a - b);
        }
        if (menor < 0 || d < menor) {
            menor = d;
            mejor = c;
        }
    }
    return mejor;
}

int muestrea(const char* ventana, const char* salida, const std::string& modo) {
    const Imagen v = lee_png(ventana);
    const Rectangulo r = encuadre_en(v.ancho, v.alto, modo);
    for (int dy = 0; dy < v.alto; ++dy) {
        for (int dx = 0; dx < v.ancho; ++dx) {
            const bool dentro = dx >= r.x && dx < r.x + r.ancho && dy >= r.y && dy < r.y + r.alto;
            if (!dentro && v.color(dx, dy) != 0) sale("the bars are not black");
        }
    }
    Pixeles p{};
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const int dx = r.x + pixel_sobre(x, r.ancho, ANCHO);
            const int dy = r.y + pixel_sobre(y, r.alto, ALTO);
            p[static_cast<std::size_t>(y) * ANCHO + x] =
                static_cast<std::uint8_t>(mas_cercano(v.color(dx, dy)));
        }
    }
    if (!plataforma::guarda_png(salida, p)) sale(std::string(salida) + ": cannot be written", 2);
    return 0;
}

// The picture pixels a device pixel's span covers, on one axis: [desde, hasta].
void cubiertos(int d, int tamano, int logico, int& desde, int& hasta) {
    desde = static_cast<int>(std::int64_t{d} * logico / tamano);
    hasta = static_cast<int>((std::int64_t{d + 1} * logico - 1) / tamano);
}

int uniforme(const char* ventana, const char* esperada, const std::string& modo,
             bool solo_tablero) {
    const Imagen v = lee_png(ventana);
    const auto e = plataforma::carga_png(esperada);
    if (!e) sale(std::string(esperada) + ": not a 640 x 480 picture in the palette's colours", 2);
    const Rectangulo r = encuadre_en(v.ancho, v.alto, modo);
    long juzgados = 0, distintos = 0, en_barras = 0;
    for (int dy = 0; dy < v.alto; ++dy) {
        for (int dx = 0; dx < v.ancho; ++dx) {
            const bool dentro = dx >= r.x && dx < r.x + r.ancho && dy >= r.y && dy < r.y + r.alto;
            if (!dentro) {
                if (!solo_tablero && v.color(dx, dy) != 0) ++en_barras;
                continue;
            }
            int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            cubiertos(dx - r.x, r.ancho, ANCHO, x0, x1);
            cubiertos(dy - r.y, r.alto, ALTO, y0, y1);
            if (solo_tablero && (x0 < 100 || x1 > 600 || y0 < 100 || y1 > 400)) continue;
            const std::uint8_t c = (*e)[static_cast<std::size_t>(y0) * ANCHO + x0];
            bool de_un_color = true;
            for (int y = y0; y <= y1 && de_un_color; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    if ((*e)[static_cast<std::size_t>(y) * ANCHO + x] != c) de_un_color = false;
                }
            }
            if (!de_un_color) continue;
            ++juzgados;
            if (v.color(dx, dy) != plataforma::PALETA[c & 15]) {
                if (distintos < 5) {
                    std::fprintf(stderr, "at (%d, %d): %06x, not %06x\n", dx, dy, v.color(dx, dy),
                                 plataforma::PALETA[c & 15]);
                }
                ++distintos;
            }
        }
    }
    if (distintos != 0 || en_barras != 0) {
        std::fprintf(stderr, "%ld of %ld uniform pixels differ, %ld not black in the bars\n",
                     distintos, juzgados, en_barras);
        return 1;
    }
    // Most of the picture is uniform: judging next to nothing would prove
    // nothing.
    if (juzgados * 2 < std::int64_t{r.ancho} * r.alto * (solo_tablero ? 0 : 1))
        sale("too few uniform pixels: " + std::to_string(juzgados));
    return 0;
}

int encuadre(int ancho, int alto, const std::string& modo) {
    const Rectangulo r = encuadre_en(ancho, alto, modo);
    std::printf("%d %d %d %d\n", r.ancho, r.alto, r.x, r.y);
    return 0;
}

int punto(int ancho, int alto, const std::string& modo, int x, int y) {
    const Rectangulo r = encuadre_en(ancho, alto, modo);
    std::printf("%d %d\n", r.x + pixel_sobre(x, r.ancho, ANCHO),
                r.y + pixel_sobre(y, r.alto, ALTO));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string orden = argc > 1 ? argv[1] : "";
    if (orden == "muestrea" && argc == 5) return muestrea(argv[2], argv[3], argv[4]);
    if (orden == "uniforme" && (argc == 5 || argc == 6))
        return uniforme(argv[2], argv[3], argv[4], argc == 6 && std::string(argv[5]) == "tablero");
    if (orden == "encuadre" && argc == 5)
        return encuadre(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (orden == "punto" && argc == 7)
        return punto(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], std::atoi(argv[5]),
                     std::atoi(argv[6]));
    sale("usage: see the comment at the top of mira_escalada.cpp", 2);
}
