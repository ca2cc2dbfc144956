// The browser machine: a canvas of the page, the page's events, the
// browser's clocks. This header does not include emscripten.
#pragma once

#include "../tablero.h"

namespace plataforma {

// Installs the browser machine. The canvas is taken with initgraph; the
// board's place on the screen is the program's, for the shapes on its cells
// and the keyboard pointer.
void instala_maquina_web(const Tablero& tablero);

// How the program's last game went, as the page tells the player at the end:
// none played, lost, won, or left while under way. The program tells the
// machine as it learns it; none played until then.
enum class Desenlace { sin_partida, perdida, ganada, dejada };
void anota_desenlace(Desenlace desenlace);

} // namespace plataforma
