/*
 * Turns the page's name for a key into the code the game reads, by searching a constant table, so
 * calls share no changing state.
 */
#include "teclado_web.h"

namespace plataforma {

namespace {

struct Entrada {
    std::string_view nombre;
    CodigoWeb codigo;
};

constexpr CodigoWeb caracter(std::uint8_t c) {
    return {false, c};
}
// The flag keeps equal numbers apart: scan(75) is the left arrow, while caracter(75) would be the
// letter K.
constexpr CodigoWeb scan(std::uint8_t s) {
    return {true, s};
}

// The window's codes: control characters for the keys that have one, PC scan
// codes for the others.
constexpr Entrada TECLAS[] = {
    {"Escape", caracter(27)}, {"Enter", caracter(13)},  {"Backspace", caracter(8)},
    {"Tab", caracter(9)},     {"ArrowUp", scan(72)},    {"ArrowDown", scan(80)},
    {"ArrowLeft", scan(75)},  {"ArrowRight", scan(77)}, {"Home", scan(71)},
    {"End", scan(79)},        {"PageUp", scan(73)},     {"PageDown", scan(81)},
    {"Insert", scan(82)},     {"Delete", scan(83)},     {"F1", scan(59)},
    {"F2", scan(60)},         {"F3", scan(61)},         {"F4", scan(62)},
    {"F5", scan(63)},         {"F6", scan(64)},         {"F7", scan(65)},
    {"F8", scan(66)},         {"F9", scan(67)},         {"F10", scan(68)},
    {"F11", scan(133)},       {"F12", scan(134)},
};

} // namespace

std::optional<CodigoWeb> codigo_de_nombre(std::string_view nombre) {
    for (const Entrada& e : TECLAS) {
        // The whole name must match, case included: "F1" never stops at "F10", and "escape" finds
        // nothing.
        if (e.nombre == nombre) return e.codigo;
    }
    // An empty name ends here too, as does "a".
    return std::nullopt;
}

} // namespace plataforma
