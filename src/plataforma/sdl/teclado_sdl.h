// Which key-downs of the window reach the game, and as what. Characters come
// from text input; a key-down gives a code only for the keys that type no
// text, so no key is delivered twice. This header does not include SDL: keys
// and modifiers pass as the numbers SDL reports (SDL_Keycode, SDL_Keymod).
#pragma once

#include <cstdint>
#include <optional>

#include "../ajustes.h"

namespace plataforma {

struct CodigoDeTecla {
    // True for a key without a character: 0, then codigo as its scan code.
    bool extendida = false;
    std::uint8_t codigo = 0;
};

// What a key-down gives the game; nothing for the keys whose text input
// carries them, for modifiers alone and for keys the game has no code for.
std::optional<CodigoDeTecla> codigo_sin_texto(std::int32_t tecla, std::uint16_t modificadores);

// Alt+Enter: toggles fullscreen, and the game sees no part of it.
bool es_atajo_de_pantalla_completa(std::int32_t tecla, std::uint16_t modificadores);

// F2, F3 and F4, alone or with Shift, change the player's settings; with Alt,
// Ctrl or the system key they stay the desktop's.
std::optional<AtajoDeAjustes> atajo_de_ajustes(std::int32_t tecla, std::uint16_t modificadores);

} // namespace plataforma
