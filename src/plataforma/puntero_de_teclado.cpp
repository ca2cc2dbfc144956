#include "puntero_de_teclado.h"

#include <algorithm>
#include <array>

namespace plataforma {

namespace {

constexpr std::uint8_t SCAN_ARRIBA = 72;
constexpr std::uint8_t SCAN_ABAJO = 80;
constexpr std::uint8_t SCAN_IZQUIERDA = 75;
constexpr std::uint8_t SCAN_DERECHA = 77;
constexpr std::uint8_t INTRO = 13;
constexpr std::uint8_t ESPACIO = 32;

// Colours of the palette the mark is made of.
constexpr std::size_t NEGRO = 0;
constexpr std::size_t BLANCO = 15;

// Where the device pixels of picture column (or row) `v` begin, at `tamano`
// pixels for `logico`.
int borde(int v, int tamano, int logico) {
    return static_cast<int>(std::int64_t{v} * tamano / logico);
}

// The middle device pixel of picture column (or row) v.
int medio(int v, int tamano, int logico) {
    return (borde(v, tamano, logico) + borde(v + 1, tamano, logico)) / 2;
}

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

Rectangulo marco_del_marcador(const Tablero& t, Punto p) {
    if (t.en_el_contador(p)) return t.contador;
    if (const auto c = t.casilla_en(p))
        return {t.origen.x + c->columna * t.lado, t.origen.y + c->fila * t.lado, t.lado + 1,
                t.lado + 1};
    return {p.x - t.lado / 2, p.y - t.lado / 2, t.lado + 1, t.lado + 1};
}

Rectangulo alcance_del_marcador(const Rectangulo& marco) {
    // A band and a half each side of the outline's middle, rounded out.
    const Rectangulo r{marco.x - 2, marco.y - 2, marco.ancho + 4, marco.alto + 4};
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.ancho, ANCHO), y1 = std::min(r.y + r.alto, ALTO);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void dibuja_marcador(const Rectangulo& marco, const std::array<std::uint32_t, 16>& colores,
                     Tamano tamano, Rectangulo visible, std::uint32_t* destino,
                     std::ptrdiff_t paso) {
    if (marco.ancho <= 0 || marco.alto <= 0 || tamano.ancho <= 0 || tamano.alto <= 0) return;
    // A band is a picture pixel as shown, rounded down, so that the ring
    // stays within a picture pixel either side of the outline; at least one
    // device pixel.
    const int banda = std::max(1, tamano.ancho / ANCHO);
    const int medio_banda = 3 * banda / 2;
    // The ring's outside, in device pixels: three bands centred on the
    // outline's middle pixel.
    const int izquierda = medio(marco.x, tamano.ancho, ANCHO) - medio_banda;
    const int arriba = medio(marco.y, tamano.alto, ALTO) - medio_banda;
    const int derecha =
        medio(marco.x + marco.ancho - 1, tamano.ancho, ANCHO) - medio_banda + 3 * banda;
    const int abajo = medio(marco.y + marco.alto - 1, tamano.alto, ALTO) - medio_banda + 3 * banda;
    const int x0 = std::max({izquierda, visible.x, 0});
    const int x1 = std::min({derecha, visible.x + visible.ancho, tamano.ancho});
    const int y0 = std::max({arriba, visible.y, 0});
    const int y1 = std::min({abajo, visible.y + visible.alto, tamano.alto});
    const auto color_a = [&](int distancia) {
        return colores[distancia < banda || distancia >= 2 * banda ? NEGRO : BLANCO];
    };
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* fila = destino + static_cast<std::ptrdiff_t>(y - visible.y) * paso;
        const int dy = std::min(y - arriba, abajo - 1 - y);
        for (int x = x0; x < x1; ++x) {
            const int d = std::min({x - izquierda, derecha - 1 - x, dy});
            if (d >= 3 * banda) {
                // The inside of the ring: on to its right-hand bands.
                x = std::max(x, derecha - 3 * banda - 1);
                continue;
            }
            fila[x - visible.x] = color_a(d);
        }
    }
}

} // namespace plataforma
