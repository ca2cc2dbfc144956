// The game's board as the screen shows it, described once for the platform:
// the shapes on the cells and the keyboard pointer take it as a parameter.
// The game's own sources keep their numbers; a test checks these against
// the game's pictures.
#pragma once

#include "plataforma/narrador.h"
#include "plataforma/tablero.h"

namespace programa {

plataforma::Tablero tablero_del_juego();
// The board and the countdown dial, for the narrator.
plataforma::Escena escena_del_juego();

} // namespace programa
