#include "puntero_de_teclado.h"

#include <array>
#include <string_view>

namespace plataforma {

namespace {

constexpr std::uint8_t SCAN_ARRIBA = 72;
constexpr std::uint8_t SCAN_ABAJO = 80;
constexpr std::uint8_t SCAN_IZQUIERDA = 75;
constexpr std::uint8_t SCAN_DERECHA = 77;
constexpr std::uint8_t INTRO = 13;
constexpr std::uint8_t ESPACIO = 32;

// 'X' black, 'o' white, '.' the picture: the outline keeps it visible on
// any colour.
// clang-format off
constexpr std::array<std::string_view, 13> MARCADOR = {
    "X........",
    "XX.......",
    "XoX......",
    "XooX.....",
    "XoooX....",
    "XooooX...",
    "XoooooX..",
    "XooooooX.",
    "XoooXXXXX",
    "XooX.....",
    "XoX......",
    "XX.......",
    "X........",
};
// clang-format on

bool mismo_punto(Punto a, Punto b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

std::optional<TeclaDelPuntero> tecla_del_puntero(bool extendida, std::uint8_t codigo) {
    if (!extendida) {
        if (codigo == INTRO || codigo == ESPACIO) return TeclaDelPuntero::clic;
        return std::nullopt;
    }
    switch (codigo) {
    case SCAN_ARRIBA:
        return TeclaDelPuntero::arriba;
    case SCAN_ABAJO:
        return TeclaDelPuntero::abajo;
    case SCAN_IZQUIERDA:
        return TeclaDelPuntero::izquierda;
    case SCAN_DERECHA:
        return TeclaDelPuntero::derecha;
    default:
        return std::nullopt;
    }
}

Punto PunteroDeTeclado::destino(Punto desde, TeclaDelPuntero flecha) {
    const Tablero& t = tablero_;
    if (t.en_el_contador(desde)) {
        if (flecha != TeclaDelPuntero::abajo) return desde;
        const bool donde_lo_dejo =
            dejado_en_el_contador_ && mismo_punto(*dejado_en_el_contador_, desde);
        dejado_en_el_contador_.reset();
        return t.centro({donde_lo_dejo ? columna_de_vuelta_ : t.columnas / 2, 0});
    }
    const auto casilla = t.casilla_en(desde);
    if (!casilla) {
        // The nearest centre; the first found of equals has the lower
        // column, then the lower row.
        Casilla mejor{};
        long mejor_distancia = -1;
        for (int i = 0; i < t.columnas; ++i) {
            for (int j = 0; j < t.filas; ++j) {
                const Punto c = t.centro({i, j});
                const long dx = c.x - desde.x;
                const long dy = c.y - desde.y;
                const long distancia = dx * dx + dy * dy;
                if (mejor_distancia < 0 || distancia < mejor_distancia) {
                    mejor = {i, j};
                    mejor_distancia = distancia;
                }
            }
        }
        return t.centro(mejor);
    }
    Casilla c = *casilla;
    switch (flecha) {
    case TeclaDelPuntero::arriba:
        if (c.fila == 0) {
            dejado_en_el_contador_ = t.centro_del_contador();
            columna_de_vuelta_ = c.columna;
            return *dejado_en_el_contador_;
        }
        --c.fila;
        break;
    case TeclaDelPuntero::abajo:
        if (c.fila + 1 < t.filas) ++c.fila;
        break;
    case TeclaDelPuntero::izquierda:
        if (c.columna > 0) --c.columna;
        break;
    case TeclaDelPuntero::derecha:
        if (c.columna + 1 < t.columnas) ++c.columna;
        break;
    case TeclaDelPuntero::clic:
        break;
    }
    return t.centro(c);
}

PunteroDeTeclado::Efecto PunteroDeTeclado::atiende(TeclaDelPuntero tecla, bool repetida) {
    if (!activo_) return {};
    DriverRaton& d = raton();
    if (tecla != TeclaDelPuntero::clic) {
        if (d.movimientos() != movimientos_al_dejarlo_) dejado_en_el_contador_.reset();
        const DriverRaton::Lectura l = d.actual();
        const Punto a = destino({l.x, l.y}, tecla);
        // An arrow that goes nowhere (Left on the counter box) moves nothing,
        // not even the system pointer to the middle of its picture pixel.
        if (mismo_punto(a, {l.x, l.y})) return {true, false};
        d.mueve(a.x, a.y);
        movimientos_al_dejarlo_ = d.movimientos();
        return {true, true};
    }
    // The game waiting for a key gets this one: it ends the pause, and no
    // click is left in the driver for the next board.
    if (espera_una_tecla()) return {};
    if (repetida || !d.visible()) return {true, false};
    const std::uint16_t botones = d.actual().botones;
    d.cambia_botones(botones | BOTON_IZQUIERDO);
    d.cambia_botones(botones & static_cast<std::uint16_t>(~BOTON_IZQUIERDO));
    return {true, false};
}

void dibuja_marcador(Pixeles& vista, Punto punta) {
    for (std::size_t fila = 0; fila < MARCADOR.size(); ++fila) {
        const int y = punta.y + static_cast<int>(fila);
        if (y < 0 || y >= ALTO) continue;
        for (std::size_t columna = 0; columna < MARCADOR[fila].size(); ++columna) {
            const int x = punta.x + static_cast<int>(columna);
            const char c = MARCADOR[fila][columna];
            if (x < 0 || x >= ANCHO || c == '.') continue;
            vista[static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x)] =
                c == 'X' ? 0 : 15;
        }
    }
}

} // namespace plataforma
