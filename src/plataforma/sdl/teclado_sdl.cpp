/*
 * Answers, for one key-down and its modifiers, which code the game gets, whether fullscreen
 * toggles and which settings shortcut was pressed. The three functions keep no state and don't
 * consult each other, yet their answers overlap: Alt+Enter still gives 13 from codigo_sin_texto,
 * and F2 still gives scan code 60. A caller that wants a shortcut kept from the game has to test
 * for it before asking for the code.
 */
#include "teclado_sdl.h"

#include <SDL.h>

namespace plataforma {

namespace {

struct Entrada {
    SDL_Keycode tecla;
    CodigoDeTecla codigo;
};

constexpr CodigoDeTecla caracter(std::uint8_t c) {
    return {false, c};
}
constexpr CodigoDeTecla scan(std::uint8_t s) {
    return {true, s};
}

// Control characters never arrive as text input, so their keys give them.
constexpr Entrada CONTROL[] = {
    {SDLK_ESCAPE, caracter(27)},   {SDLK_RETURN, caracter(13)},   {SDLK_RETURN2, caracter(13)},
    {SDLK_KP_ENTER, caracter(13)}, {SDLK_BACKSPACE, caracter(8)}, {SDLK_TAB, caracter(9)},
};

constexpr Entrada SIN_CARACTER[] = {
    {SDLK_UP, scan(72)},     {SDLK_DOWN, scan(80)},     {SDLK_LEFT, scan(75)},
    {SDLK_RIGHT, scan(77)},  {SDLK_HOME, scan(71)},     {SDLK_END, scan(79)},
    {SDLK_PAGEUP, scan(73)}, {SDLK_PAGEDOWN, scan(81)}, {SDLK_INSERT, scan(82)},
    {SDLK_DELETE, scan(83)}, {SDLK_F1, scan(59)},       {SDLK_F2, scan(60)},
    {SDLK_F3, scan(61)},     {SDLK_F4, scan(62)},       {SDLK_F5, scan(63)},
    {SDLK_F6, scan(64)},     {SDLK_F7, scan(65)},       {SDLK_F8, scan(66)},
    {SDLK_F9, scan(67)},     {SDLK_F10, scan(68)},      {SDLK_F11, scan(133)},
    {SDLK_F12, scan(134)},
};

// With Num Lock off the keypad types no digits and moves instead, as the
// keys it is printed with.
constexpr Entrada TECLADO_NUMERICO[] = {
    {SDLK_KP_8, scan(72)}, {SDLK_KP_2, scan(80)},      {SDLK_KP_4, scan(75)}, {SDLK_KP_6, scan(77)},
    {SDLK_KP_7, scan(71)}, {SDLK_KP_1, scan(79)},      {SDLK_KP_9, scan(73)}, {SDLK_KP_3, scan(81)},
    {SDLK_KP_0, scan(82)}, {SDLK_KP_PERIOD, scan(83)},
};

// Linear search, with N deduced from the table passed; the first match wins and an unlisted key
// gives nothing.
template <std::size_t N>
std::optional<CodigoDeTecla> busca(const Entrada (&tabla)[N], std::int32_t tecla) {
    for (const Entrada& e : tabla) {
        if (e.tecla == tecla) return e.codigo;
    }
    return std::nullopt;
}

} // namespace

std::optional<CodigoDeTecla> codigo_sin_texto(std::int32_t tecla, std::uint16_t modificadores) {
    if (auto c = busca(CONTROL, tecla)) return c;
    if (auto c = busca(SIN_CARACTER, tecla)) return c;
    // Keypad Enter sits in CONTROL, so it gives 13 whatever Num Lock says. Keypad 8 gives scan
    // code 72 with Num Lock off and nothing with it on.
    if ((modificadores & KMOD_NUM) == 0) return busca(TECLADO_NUMERICO, tecla);
    return std::nullopt;
}

bool es_atajo_de_pantalla_completa(std::int32_t tecla, std::uint16_t modificadores) {
    // KMOD_ALT covers the left and right Alt bits, so either one is enough.
    return (tecla == SDLK_RETURN || tecla == SDLK_KP_ENTER) && (modificadores & KMOD_ALT) != 0;
}

std::optional<AtajoDeAjustes> atajo_de_ajustes(std::int32_t tecla, std::uint16_t modificadores) {
    // Shift, Caps Lock and Num Lock are not in this mask, so they leave the shortcut working.
    if ((modificadores & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0) return std::nullopt;
    switch (tecla) {
    case SDLK_F2:
        return atajo_de_tecla_f(2);
    case SDLK_F3:
        return atajo_de_tecla_f(3);
    case SDLK_F4:
        return atajo_de_tecla_f(4);
    default:
        return std::nullopt;
    }
}

} // namespace plataforma
