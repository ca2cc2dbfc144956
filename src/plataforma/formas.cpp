#include "formas.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace plataforma {

namespace {

// Told apart by their outline, so they read in greyscale and for any colour
// vision: round, pointed up, a plus, four squares, pointed four ways. The pairs
// that colour-blind players confuse most (red with green, blue with magenta)
// get the shapes least alike.
// clang-format off
constexpr std::array<Forma, 5> FORMAS = {{
    // Blue: a disc.
    {"...XXXXX...",
     "..XXXXXXX..",
     ".XXXXXXXXX.",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     ".XXXXXXXXX.",
     "..XXXXXXX..",
     "...XXXXX..."},
    // Green: a triangle.
    {".....X.....",
     ".....X.....",
     "....XXX....",
     "....XXX....",
     "...XXXXX...",
     "...XXXXX...",
     "..XXXXXXX..",
     "..XXXXXXX..",
     ".XXXXXXXXX.",
     ".XXXXXXXXX.",
     "XXXXXXXXXXX"},
    // Red: a plus.
    {"....XXX....",
     "....XXX....",
     "....XXX....",
     "....XXX....",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     "XXXXXXXXXXX",
     "....XXX....",
     "....XXX....",
     "....XXX....",
     "....XXX...."},
    // Magenta: four squares where red's plus leaves its gaps. The two
    // colours are the closest pair in greyscale, and where a cell is a
    // dozen pixels thin strokes blur: shapes that fill each other's gaps
    // stay apart there.
    {"XXXX...XXXX",
     "XXXX...XXXX",
     "XXXX...XXXX",
     "XXXX...XXXX",
     "...........",
     "...........",
     "...........",
     "XXXX...XXXX",
     "XXXX...XXXX",
     "XXXX...XXXX",
     "XXXX...XXXX"},
    // Yellow: a diamond.
    {".....X.....",
     "....XXX....",
     "...XXXXX...",
     "..XXXXXXX..",
     ".XXXXXXXXX.",
     "XXXXXXXXXXX",
     ".XXXXXXXXX.",
     "..XXXXXXX..",
     "...XXXXX...",
     "....XXX....",
     ".....X....."},
}};
// clang-format on

constexpr std::uint8_t NEGRO = 0;
constexpr std::uint8_t BLANCO = 15;

// The light of an sRGB channel, for WCAG's luminance. The palette's channels
// take only the levels 00, 55, AA and FF, so their four values are kept
// here: the power function alone would add almost a kilobyte to the
// browser's module.
double lineal(std::uint32_t canal) {
    constexpr std::array<double, 4> NIVELES = {0.0, 0.09084171118340768, 0.4019777798321958, 1.0};
    return NIVELES[(canal / 0x55) & 3];
}

double luminancia(std::uint8_t color) {
    const std::uint32_t rgb = PALETA[color & 0x0F];
    return 0.2126 * lineal((rgb >> 16) & 0xFF) + 0.7152 * lineal((rgb >> 8) & 0xFF) +
           0.0722 * lineal(rgb & 0xFF);
}

// Gives the index of the cell colour its inside is wholly made of.
std::optional<std::size_t> color_de_casilla(const Pixeles& p, const Tablero& t, Punto esquina) {
    const int desde = MARGEN_DE_CASILLA;
    const int hasta = t.lado - MARGEN_DE_CASILLA; // inclusive
    if (esquina.x < 0 || esquina.y < 0 || esquina.x + hasta >= ANCHO || esquina.y + hasta >= ALTO)
        return std::nullopt;
    const std::size_t lado = static_cast<std::size_t>(hasta - desde + 1);
    const std::uint8_t* fila = p.data() + static_cast<std::size_t>(esquina.y + desde) * ANCHO +
                               static_cast<std::size_t>(esquina.x + desde);
    const std::uint8_t color = *fila;
    const auto* cual = std::find(t.colores.begin(), t.colores.end(), color);
    if (cual == t.colores.end()) return std::nullopt;
    // A row at a time against a row of the colour: the library's compare
    // takes it in wide steps.
    std::array<std::uint8_t, 64> del_color;
    del_color.fill(color);
    for (std::size_t y = 0; y < lado; ++y, fila += ANCHO) {
        for (std::size_t x = 0; x < lado; x += del_color.size()) {
            const std::size_t n = std::min(del_color.size(), lado - x);
            if (std::memcmp(fila + x, del_color.data(), n) != 0) return std::nullopt;
        }
    }
    return static_cast<std::size_t>(cual - t.colores.begin());
}

void entinta(Pixeles& p, const Forma& forma, Punto esquina, std::uint8_t tinta) {
    for (int fila = 0; fila < LADO_DE_FORMA; ++fila) {
        const auto desde = static_cast<std::size_t>(esquina.y + fila) * ANCHO;
        for (int columna = 0; columna < LADO_DE_FORMA; ++columna) {
            if (forma[fila][columna] == 'X')
                p[desde + static_cast<std::size_t>(esquina.x + columna)] = tinta;
        }
    }
}

} // namespace

const std::array<Forma, 5>& formas() {
    return FORMAS;
}

double contraste(std::uint8_t a, std::uint8_t b) {
    const double la = luminancia(a) + 0.05;
    const double lb = luminancia(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

std::uint8_t tinta_para(std::uint8_t color) {
    return contraste(color, BLANCO) >= contraste(color, NEGRO) ? BLANCO : NEGRO;
}

void pon_formas(const Pixeles& juego, const Tablero& tablero, Pixeles& vista) {
    vista = juego;
    // A shape must fit inside the square that decides the colour.
    if (tablero.lado - 2 * MARGEN_DE_CASILLA + 1 < LADO_DE_FORMA) return;
    const int centrada = (tablero.lado - LADO_DE_FORMA + 1) / 2;
    std::array<std::uint8_t, 5> tintas{};
    for (std::size_t k = 0; k < tintas.size(); ++k)
        tintas[k] = tinta_para(tablero.colores[k]);
    for (int i = 0; i < tablero.columnas; ++i) {
        for (int j = 0; j < tablero.filas; ++j) {
            const Punto esquina{tablero.origen.x + tablero.lado * i,
                                tablero.origen.y + tablero.lado * j};
            const auto cual = color_de_casilla(juego, tablero, esquina);
            if (!cual) continue;
            entinta(vista, FORMAS[*cual], {esquina.x + centrada, esquina.y + centrada},
                    tintas[*cual]);
        }
    }
}

const Pixeles& Vista::de(const Pixeles& juego) {
    if (!formas_) return juego;
    if (!salida_) salida_ = std::make_unique<Pixeles>();
    plataforma::pon_formas(juego, tablero_, *salida_);
    return *salida_;
}

} // namespace plataforma
