// Reads screenshots of the game's real window for the window tests.
//
//   captura_ventana recorta VENTANA.png PANTALLA.png [ANCHO ALTO]
//       cuts the 640 x 480 picture out of a screenshot of the window's
//       inside, of any size: the picture must sit at the largest whole scale
//       that fits, centred, every one of its pixels a square block of one
//       palette colour, with black all around; saves it, one pixel a pixel.
//       With the window's size given, the screenshot may lack its right and
//       bottom edges (a window that reaches past the screen), as long as
//       something of every picture pixel shows
//   captura_ventana igual A.png B.png [sin_esfera|tablero|fuera]
//       exit 0 when two pictures agree: whole, all but the dial, on the
//       board, or off both
//   captura_ventana lee PANTALLA.png
//       what the picture shows, as the soak's checks read it: "pregunta N"
//       or "partida BOMBAS PASO PAUSA"; exit 1 and the fault when it shows
//       something the game never draws
//   captura_ventana formas SIN.png CON.png
//       exit 0 when the board in CON is the board in SIN with the shapes
//       on its cells, as the machines' view draws them
//   captura_ventana marcador PANTALLA.png X Y
//       exit 0 when the keyboard pointer's mark shows round what a pointer
//       at X Y is on
//   captura_ventana grupo PANTALLA.png ASENTADA.png +|-
//       picks the group whose removal settles longest, prints the last
//       pixel of one of its cells towards the lower right (+) or its first
//       towards the upper left (-) ("X Y"), where the cells beyond are not
//       of the group, so that a click landing one pixel off that way falls
//       on another cell; saves the picture the board must show once that
//       group is gone and settled
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imagen_rgb.h"
#include "juego/juego.h"
#include "plataforma/formas.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/puntero_de_teclado.h"
#include "plataforma/virtual/maquina_virtual.h"
#include "plataforma/virtual/png.h"
#include "programa/geometria.h"
#include "revisor.h"

namespace {

using plataforma::ALTO;
using plataforma::ANCHO;
using plataforma::Pixeles;

Pixeles carga(const char* ruta) {
    const auto p = plataforma::carga_png(ruta);
    if (!p) sale(std::string(ruta) + ": not a 640 x 480 picture in the palette's colours", 2);
    return *p;
}

int indice_de(std::uint32_t rgb) {
    const auto& paleta = plataforma::PALETA;
    const auto i = std::find(paleta.begin(), paleta.end(), rgb);
    return i == paleta.end() ? -1 : static_cast<int>(i - paleta.begin());
}

int recorta(const char* ventana, const char* salida, int ancho, int alto) {
    const Imagen v = lee_png(ventana);
    if (ancho == 0) ancho = v.ancho, alto = v.alto;
    const int escala = std::min(ancho / ANCHO, alto / ALTO);
    if (escala < 1)
        sale("a window of " + std::to_string(ancho) + " x " + std::to_string(alto) +
             ", smaller than the picture");
    const int x0 = (ancho - ANCHO * escala) / 2, y0 = (alto - ALTO * escala) / 2;
    if (x0 + (ANCHO - 1) * escala >= v.ancho || y0 + (ALTO - 1) * escala >= v.alto)
        sale("the screenshot misses whole pixels of the picture");
    const auto dentro = [&](int x, int y) {
        return x >= x0 && x < x0 + ANCHO * escala && y >= y0 && y < y0 + ALTO * escala;
    };
    for (int y = 0; y < v.alto; ++y) {
        for (int x = 0; x < v.ancho; ++x) {
            if (!dentro(x, y) && v.color(x, y) != 0)
                sale("the bars are not black at (" + std::to_string(x) + ", " + std::to_string(y) +
                     ")");
        }
    }
    Pixeles p{};
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const std::uint32_t c = v.color(x0 + x * escala, y0 + y * escala);
            const int indice = indice_de(c);
            if (indice < 0)
                sale("a colour outside the palette at picture pixel (" + std::to_string(x) + ", " +
                     std::to_string(y) + ")");
            for (int wy = y0 + y * escala; wy < std::min(y0 + (y + 1) * escala, v.alto); ++wy) {
                for (int wx = x0 + x * escala; wx < std::min(x0 + (x + 1) * escala, v.ancho);
                     ++wx) {
                    if (v.color(wx, wy) != c)
                        sale("picture pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") is not one square block at scale " + std::to_string(escala));
                }
            }
            p[static_cast<std::size_t>(y) * ANCHO + x] = static_cast<std::uint8_t>(indice);
        }
    }
    if (!plataforma::guarda_png(salida, p)) sale(std::string(salida) + ": cannot be written", 2);
    return 0;
}

int igual(const char* a, const char* b, const std::string& zona) {
    const Pixeles pa = carga(a), pb = carga(b);
    int distintos = 0;
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const bool en_esfera = aguante::ESFERA.contiene(x, y);
            const bool en_tablero = aguante::TABLERO.contiene(x, y);
            const bool cuenta = zona == "sin_esfera" ? !en_esfera
                                : zona == "tablero"  ? en_tablero
                                : zona == "fuera"    ? !en_esfera && !en_tablero
                                                     : true;
            if (cuenta && pa[static_cast<std::size_t>(y) * ANCHO + x] !=
                              pb[static_cast<std::size_t>(y) * ANCHO + x])
                ++distintos;
        }
    }
    if (distintos != 0) std::fprintf(stderr, "%d pixels differ\n", distintos);
    return distintos == 0 ? 0 : 1;
}

int formas(const char* sin, const char* con) {
    const Pixeles p = carga(sin), q = carga(con);
    Pixeles esperada{};
    plataforma::pon_formas(p, programa::tablero_del_juego(), esperada);
    int distintos = 0;
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const auto i = static_cast<std::size_t>(y) * ANCHO + x;
            if (aguante::TABLERO.contiene(x, y) && q[i] != esperada[i]) ++distintos;
        }
    }
    if (distintos != 0) std::fprintf(stderr, "%d pixels of the board differ\n", distintos);
    return distintos == 0 ? 0 : 1;
}

int marcador(const char* ruta, int x, int y) {
    const Pixeles p = carga(ruta);
    // The picture's palette indices, as colours the mark is drawn in.
    std::array<std::uint32_t, 16> indices{};
    for (std::uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    std::vector<std::uint32_t> con(p.begin(), p.end());
    const std::vector<std::uint32_t> sin = con;
    plataforma::dibuja_marcador(
        plataforma::marco_del_marcador(programa::tablero_del_juego(), {x, y}), indices,
        {ANCHO, ALTO}, {0, 0, ANCHO, ALTO}, con.data(), ANCHO);
    if (con == sin) return 0;
    std::fprintf(stderr, "no marker at (%d, %d)\n", x, y);
    return 1;
}

int lee(const char* ruta) {
    const Pixeles p = carga(ruta);
    const aguante::Revisor revisor;
    aguante::Lectura l;
    const std::string error = revisor.lee(p, l);
    if (!error.empty()) sale(error);
    if (l.es_partida) {
        std::printf("partida %d %d %d\n", l.partida.bombas, l.partida.paso,
                    l.partida.en_pausa ? 1 : 0);
    } else {
        std::printf("pregunta %d\n", l.pregunta);
    }
    return 0;
}

void lee_tablero(const Pixeles& p, matriz_t& m) {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const int x = 100 + 20 * i, y = 100 + 20 * j;
            m[i][j] = {
                static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                static_cast<std::int16_t>(p[static_cast<std::size_t>(y + 10) * ANCHO + x + 10])};
        }
    }
}

// A cell of the group at [i][j] whose neighbours on the given sides (right
// and below, or left and above) lie outside the group or off the board, so
// that a click one pixel past that corner would land on another cell; the
// group's cells are those the removal empties.
bool esquina_libre(const matriz_t& antes, const matriz_t& despues, bool mas, int& ci, int& cj) {
    const auto del_grupo = [&](int i, int j) {
        return i >= 0 && i < COLUMNAS && j >= 0 && j < FILAS && antes[i][j].color != 0 &&
               despues[i][j].color == 0;
    };
    const int d = mas ? 1 : -1;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            if (del_grupo(i, j) && !del_grupo(i + d, j) && !del_grupo(i, j + d)) {
                ci = i;
                cj = j;
                return true;
            }
        }
    }
    return false;
}

int grupo(const char* ruta, const char* asentada, const std::string& lado) {
    const Pixeles captura = carga(ruta);
    plataforma::MaquinaVirtual::instala();
    int driver = plataforma::DETECCION_AUTOMATICA, modo = 0;
    plataforma::initgraph(&driver, &modo, "");
    plataforma::pantalla().pixeles = captura;
    matriz_t tablero;
    lee_tablero(captura, tablero);
    const bool mas = lado == "+";
    // The longest settling, so that the window can be handled while it runs.
    int mejor_i = -1, mejor_j = -1, mas_pasos = -1;
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            matriz_t m;
            std::copy(&tablero[0][0], &tablero[0][0] + COLUMNAS * FILAS, &m[0][0]);
            if (elimina_casillas(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
                                 &m[i][j]) == 0)
                continue;
            int ci = 0, cj = 0;
            if (!esquina_libre(tablero, m, mas, ci, cj)) continue;
            int pasos = 0;
            while (ajusta_filas(&m[0][0]) != 0 || ajusta_columnas(&m[0][0]) != 0)
                ++pasos;
            if (pasos > mas_pasos) {
                mas_pasos = pasos;
                mejor_i = ci;
                mejor_j = cj;
            }
        }
    }
    if (mejor_i < 0) sale("no group of two or more cells on the board");
    std::fprintf(stderr, "%d settling steps\n", mas_pasos);
    elimina_casillas(static_cast<std::int16_t>(mejor_i), static_cast<std::int16_t>(mejor_j),
                     &tablero[mejor_i][mejor_j]);
    while (ajusta_filas(&tablero[0][0]) != 0 || ajusta_columnas(&tablero[0][0]) != 0) {
    }
    pinta_casillas(&tablero[0][0]);
    if (!plataforma::guarda_png(asentada, plataforma::pantalla().pixeles))
        sale(std::string(asentada) + ": cannot be written", 2);
    // The cell takes the pixels from its left or top outline to just before
    // the next cell's: column x / 20 - 5.
    const int borde = mas ? 19 : 0;
    std::printf("%d %d\n", 100 + 20 * mejor_i + borde, 100 + 20 * mejor_j + borde);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string orden = argc > 1 ? argv[1] : "";
    if (orden == "recorta" && argc == 4) return recorta(argv[2], argv[3], 0, 0);
    if (orden == "recorta" && argc == 6)
        return recorta(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    if (orden == "igual" && (argc == 4 || argc == 5))
        return igual(argv[2], argv[3], argc == 5 ? argv[4] : "");
    if (orden == "lee" && argc == 3) return lee(argv[2]);
    if (orden == "formas" && argc == 4) return formas(argv[2], argv[3]);
    if (orden == "marcador" && argc == 5)
        return marcador(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (orden == "grupo" && argc == 5 &&
        (std::string(argv[4]) == "+" || std::string(argv[4]) == "-"))
        return grupo(argv[2], argv[3], argv[4]);
    sale("usage: see the comment at the top of captura_ventana.cpp", 2);
}
