// Which keys of the page reach the game, and as what: the same codes as the
// window's. This header does not include emscripten: keys pass as the page
// names them (KeyboardEvent.key), so the table can be read and checked on
// its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plataforma {

struct CodigoWeb {
    // True for a key without a character: 0, then codigo as its scan code.
    bool extendida = false;
    std::uint8_t codigo = 0;
};

// The code of a key named by the page, for keys that type no character of
// their own (Escape, Enter, the arrows, F1 ...); nothing for the others.
// Keypad keys with Num Lock off are named as the keys they are printed with,
// so they move as in the window.
std::optional<CodigoWeb> codigo_de_nombre(std::string_view nombre);

} // namespace plataforma
