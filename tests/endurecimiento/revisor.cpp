/*
 * Reads a picture of the game back into numbers by comparing it, pixel by pixel, with references
 * drawn by the game's own painting functions. The constructor draws those references once on the
 * virtual machine: the frame, each counter, each dial position, the pause line and the prompts.
 * After that, lee picks between prompt and game screen and hands the picture to the matching
 * reader. An empty string means the picture was recognised; otherwise the text names the fault
 * that stopped the reading. The readers are const, yet they update the remembered last matches
 * that speed up the next search.
 */
#include "revisor.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "juego/juego.h"
#include "juego/reloj.h"
#include "plataforma/graficos.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace aguante {

namespace {

using plataforma::ANCHO;

constexpr int GRIS_OSCURO = 8;
constexpr int GRIS_CLARO = 7;
constexpr int LADO = 20;

// The position in this list is the prompt number that lee_pregunta reports. The literals are split
// after \xA8 because a hex escape swallows every hex digit that follows, and the D of "Desea" is
// one.
const char* const PREGUNTAS[] = {
    "\xA8"
    "Desea hechar una partida?(S/N): ",
    "Ha perdido.\xA8"
    "Desea hechar otra partida?(S/N): ",
    "Ha ganado. \xA8"
    "Desea volver a jugar?(S/N)",
};
const char* const TEXTO_PAUSA = "Juego en pausa, pulse una tecla para continuar";

// Starts graphics mode before each drawing, so whatever the machine's screen held is not kept; the
// result is a copy of the screen.
Pixeles dibujo(const std::function<void()>& dibuja) {
    plataforma::MaquinaVirtual::instala();
    int driver = plataforma::DETECCION_AUTOMATICA, modo = 0;
    plataforma::initgraph(&driver, &modo, "");
    dibuja();
    return plataforma::pantalla().pixeles;
}

std::uint8_t pixel(const Pixeles& p, int x, int y) {
    return p[static_cast<std::size_t>(y) * ANCHO + x];
}

std::string en(int x, int y) {
    return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool es_color_de_casilla(int c) {
    return std::find(COLORES_DE_CASILLA.begin(), COLORES_DE_CASILLA.end(), c) !=
           COLORES_DE_CASILLA.end();
}

// The bar at the left of the board is there in every game screen and in no
// prompt.
bool es_pantalla_de_partida(const Pixeles& p) {
    return pixel(p, 60, 95) == GRIS_CLARO;
}

} // namespace

// The order in which references are pushed matters, since the readers turn an index straight into
// a value.
Revisor::Revisor() {
    marco_ = dibujo(pinta_marco);
    // These zones change during a game and have their own checks; everything else must equal the
    // frame.
    const Zona propias[] = {TABLERO, CONTADOR, ESFERA, LINEA_DE_PAUSA};
    tramos_fijos_.resize(plataforma::ALTO);
    for (int y = 0; y < plataforma::ALTO; ++y) {
        int desde = -1;
        // Runs one step past the right edge, where fijo is false, so that a span reaching the last
        // column is closed too. Both ends of a span are inclusive.
        for (int x = 0; x <= ANCHO; ++x) {
            const bool fijo =
                x < ANCHO && std::none_of(std::begin(propias), std::end(propias),
                                          [&](const Zona& z) { return z.contiene(x, y); });
            if (fijo && desde < 0) desde = x;
            if (!fijo && desde >= 0) {
                tramos_fijos_[y].push_back({desde, x - 1});
                desde = -1;
            }
        }
    }
    // The index is 2 * n + activado: count 3 with activado 1 lands at 7, and lee_partida gets back
    // 7 / 2 = 3 and 7 % 2 = 1.
    for (int n = 0; n <= 10; ++n) {
        for (int activado = 0; activado < 2; ++activado) {
            contadores_.push_back(recorta(dibujo([=] {
                                              pinta_bombas(static_cast<std::int16_t>(n),
                                                           static_cast<std::int16_t>(activado));
                                          }),
                                          CONTADOR));
        }
    }
    // The index is the step itself, and each step turns the hand back 10 degrees: step 0 is at
    // 340, step 3 at 310.
    for (int paso = 0; paso <= PASOS_DE_AGUJA; ++paso) {
        const float angulo = 340.0F - 10.0F * static_cast<float>(paso);
        esferas_.push_back(recorta(dibujo([=] {
                                       dibuja_corona(200, 50, 25);
                                       dibuja_aguja(200, 50, 25, angulo, -10);
                                   }),
                                   ESFERA));
    }
    pausa_ = recorta(dibujo([] {
                         plataforma::setcolor(4);
                         plataforma::outtextxy(100, 450, TEXTO_PAUSA);
                     }),
                     LINEA_DE_PAUSA);
    sin_pausa_ = recorta(Pixeles{}, LINEA_DE_PAUSA);
    for (const char* texto : PREGUNTAS) {
        preguntas_.push_back(dibujo([texto] {
            plataforma::setcolor(15);
            plataforma::outtextxy(100, 200, texto);
        }));
    }
    // The blank screen takes index 3, which lee_pregunta reports as -1.
    preguntas_.push_back(Pixeles{});
}

// Zone limits are inclusive, hence the + 1; rows are packed one after another, as coincide
// expects.
Revisor::Recorte Revisor::recorta(const Pixeles& p, Zona z) {
    Recorte r{z, {}};
    for (int y = z.y0; y <= z.y1; ++y) {
        const auto* fila = &p[static_cast<std::size_t>(y) * ANCHO];
        r.pixeles.insert(r.pixeles.end(), fila + z.x0, fila + z.x1 + 1);
    }
    return r;
}

bool Revisor::coincide(const Pixeles& p, const Recorte& r) {
    const auto ancho = static_cast<std::size_t>(r.zona.x1 - r.zona.x0 + 1);
    const std::uint8_t* esperado = r.pixeles.data();
    for (int y = r.zona.y0; y <= r.zona.y1; ++y, esperado += ancho) {
        if (std::memcmp(&p[static_cast<std::size_t>(y) * ANCHO + r.zona.x0], esperado, ancho) != 0)
            return false;
    }
    return true;
}

// Tries the last match first, because successive pictures often show the same thing. ultimo must
// be a valid index; it stays as it was when nothing matches and -1 is returned.
int Revisor::busca(const Pixeles& p, const std::vector<Recorte>& recortes, int& ultimo) {
    if (coincide(p, recortes[static_cast<std::size_t>(ultimo)])) return ultimo;
    for (std::size_t i = 0; i < recortes.size(); ++i) {
        if (coincide(p, recortes[i])) {
            ultimo = static_cast<int>(i);
            return ultimo;
        }
    }
    return -1;
}

// Clears l first, so nothing survives from an earlier reading; after a fault it may be only partly
// filled.
std::string Revisor::lee(const Pixeles& p, Lectura& l) const {
    l = Lectura{};
    l.es_partida = es_pantalla_de_partida(p);
    return l.es_partida ? lee_partida(p, l.partida) : lee_pregunta(p, l.pregunta);
}

std::string Revisor::lee_pregunta(const Pixeles& p, int& pregunta) const {
    const auto igual = [&](std::size_t i) { return p == preguntas_[i]; };
    if (igual(static_cast<std::size_t>(ultima_pregunta_))) {
        pregunta = ultima_pregunta_ == 3 ? -1 : ultima_pregunta_;
        return {};
    }
    for (std::size_t i = 0; i < preguntas_.size(); ++i) {
        if (igual(i)) {
            ultima_pregunta_ = static_cast<int>(i);
            pregunta = i == 3 ? -1 : static_cast<int>(i);
            return {};
        }
    }
    // Nothing matched, so look for a more telling fault: a lit pixel outside the text's box, 46
    // characters of 8 pixels, x from 100 to 467.
    for (int y = 0; y < plataforma::ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            if (pixel(p, x, y) != 0 && !Zona{100, 200, 100 + 8 * 46 - 1, 207}.contiene(x, y))
                return "a prompt screen with colour " + std::to_string(pixel(p, x, y)) + en(x, y);
        }
    }
    return "a prompt screen showing none of the three prompts";
}

std::string Revisor::lee_partida(const Pixeles& p, Partida& l) const {
    for (int y = 0; y < plataforma::ALTO; ++y) {
        const auto* fila = &p[static_cast<std::size_t>(y) * ANCHO];
        const auto* esperada = &marco_[static_cast<std::size_t>(y) * ANCHO];
        for (const auto& [x0, x1] : tramos_fijos_[static_cast<std::size_t>(y)]) {
            const auto n = static_cast<std::size_t>(x1 - x0 + 1);
            if (std::memcmp(fila + x0, esperada + x0, n) == 0) continue;
            int x = x0;
            // Needs no bound, as memcmp has already found a difference within this span.
            while (fila[x] == esperada[x])
                ++x;
            return "colour " + std::to_string(fila[x]) + " instead of " +
                   std::to_string(esperada[x]) + en(x, y) + ", outside the board, counter and dial";
        }
    }
    const int contador = busca(p, contadores_, ultimo_contador_);
    if (contador < 0) return "the counter box shows no count from 0 to 10";
    l.bombas = contador / 2;
    l.activada = contador % 2 == 1;
    l.paso = busca(p, esferas_, ultima_esfera_);
    if (l.paso < 0) return "the dial shows the hand at no step";
    if (coincide(p, pausa_)) {
        l.en_pausa = true;
    } else if (!coincide(p, sin_pausa_)) {
        return "the pause line shows neither the pause text nor black";
    }
    return lee_tablero(p, l);
}

std::string Revisor::lee_tablero(const Pixeles& p, Partida& l) const {
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            const int x0 = TABLERO.x0 + LADO * i, y0 = TABLERO.y0 + LADO * j;
            // Neighbouring cells share their outline: k runs from 0 to 20 inclusive, so the right
            // edge of column 2, at offset 60, is the left edge of column 3.
            for (int k = 0; k <= LADO; ++k) {
                for (const auto [x, y] : {std::array{x0 + k, y0}, std::array{x0 + k, y0 + LADO},
                                          std::array{x0, y0 + k}, std::array{x0 + LADO, y0 + k}}) {
                    if (pixel(p, x, y) != GRIS_OSCURO)
                        return "cell outline with colour " + std::to_string(pixel(p, x, y)) +
                               en(x, y);
                }
            }
            // The first inside pixel stands for the cell; the other pixels of its 19 x 19 inside
            // must equal it. Its colour is checked before it serves as an index into casillas.
            const std::uint8_t color = pixel(p, x0 + 1, y0 + 1);
            if (!es_color_de_casilla(color))
                return "a cell of colour " + std::to_string(color) + en(x0 + 1, y0 + 1);
            for (int y = y0 + 1; y < y0 + LADO; ++y) {
                for (int x = x0 + 1; x < x0 + LADO; ++x) {
                    if (pixel(p, x, y) != color)
                        return "a cell of two colours, " + std::to_string(color) + " and " +
                               std::to_string(pixel(p, x, y)) + en(x, y);
                }
            }
            ++l.casillas[color];
        }
    }
    return {};
}

} // namespace aguante
