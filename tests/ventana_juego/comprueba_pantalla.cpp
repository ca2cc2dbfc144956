// Reads pictures of the game taken from a real window (already cut to the
// 640 x 480 screen) for the window tests.
//
//   comprueba_pantalla grupo CAPTURA ESPERADA
//       picks the largest group on the board shown, prints where to click
//       it ("X Y" in screen pixels), and saves the picture the board must
//       show once it has settled after that click
//   comprueba_pantalla igual A B [tablero|resto]
//       exit 0 when the pictures agree (on the board area, off it, or whole)
//   comprueba_pantalla color CAPTURA X Y
//       prints the palette index of one pixel
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "juego/juego.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"
#include "plataforma/virtual/png.h"

using namespace plataforma;

namespace {

Pixeles carga(const char* ruta) {
    const auto p = carga_png(ruta);
    if (!p) {
        std::fprintf(stderr, "%s: not a 640 x 480 picture in the palette's colours\n", ruta);
        std::exit(2);
    }
    return *p;
}

bool en_el_tablero(int x, int y) {
    return x >= 100 && x <= 600 && y >= 100 && y <= 400;
}

void lee_tablero(const Pixeles& p, matriz_t& m) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const int x = 100 + 20 * i, y = 100 + 20 * j;
            m[i][j] = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                       static_cast<std::int16_t>(p[(y + 10) * ANCHO + x + 10])};
        }
    }
}

int tamano_del_grupo(const matriz_t& tablero, int i, int j) {
    matriz_t m;
    std::copy(&tablero[0][0], &tablero[0][0] + COLUMNAS * FILAS, &m[0][0]);
    elimina_casillas(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), &m[i][j]);
    int vacias = 0;
    for (const auto& columna : m) {
        for (const estructura& c : columna)
            vacias += c.color == 0;
    }
    return vacias;
}

int grupo(const char* captura, const char* esperada) {
    MaquinaVirtual::instala();
    int driver = DETECT, modo = 0;
    initgraph(&driver, &modo, "");
    pantalla().pixeles = carga(captura);
    matriz_t m;
    lee_tablero(pantalla().pixeles, m);
    int mejor_i = -1, mejor_j = -1, mayor = 1;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const int n = tamano_del_grupo(m, i, j);
            if (n > mayor) {
                mayor = n;
                mejor_i = i;
                mejor_j = j;
            }
        }
    }
    if (mejor_i < 0) {
        std::fprintf(stderr, "no group of two or more cells on the board\n");
        return 1;
    }
    elimina_casillas(static_cast<std::int16_t>(mejor_i), static_cast<std::int16_t>(mejor_j),
                     &m[mejor_i][mejor_j]);
    while (ajusta_filas(&m[0][0]) != 0 || ajusta_columnas(&m[0][0]) != 0) {
    }
    pinta_casillas(&m[0][0]);
    if (!guarda_png(esperada, pantalla().pixeles)) return 2;
    std::printf("%d %d\n", 110 + 20 * mejor_i, 110 + 20 * mejor_j);
    return 0;
}

int igual(const char* a, const char* b, const std::string& zona) {
    const Pixeles pa = carga(a), pb = carga(b);
    int distintos = 0;
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const bool cuenta = zona == "tablero" ? en_el_tablero(x, y)
                                : zona == "resto" ? !en_el_tablero(x, y)
                                                  : true;
            if (cuenta && pa[y * ANCHO + x] != pb[y * ANCHO + x]) ++distintos;
        }
    }
    if (distintos != 0) std::fprintf(stderr, "%d pixels differ\n", distintos);
    return distintos == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string orden = argc > 1 ? argv[1] : "";
    if (orden == "grupo" && argc == 4) return grupo(argv[2], argv[3]);
    if (orden == "igual" && (argc == 4 || argc == 5)) {
        return igual(argv[2], argv[3], argc == 5 ? argv[4] : "");
    }
    if (orden == "color" && argc == 5) {
        const Pixeles p = carga(argv[2]);
        std::printf("%d\n", p[std::atoi(argv[4]) * ANCHO + std::atoi(argv[3])]);
        return 0;
    }
    std::fprintf(stderr, "usage: see the comment at the top of comprueba_pantalla.cpp\n");
    return 2;
}
