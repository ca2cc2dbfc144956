// The real machine: an SDL2 window, the terminal before it opens, the
// system's clocks. This header does not include SDL.
#pragma once

#include <functional>

#include "../ajustes.h"
#include "../tablero.h"

namespace plataforma {

struct ConfiguracionSdl {
    // Where the shapes and the keyboard pointer find the cells.
    Tablero tablero;
    // The player's settings at start.
    Ajustes ajustes;
    // Called with the whole state after F2, F3 or F4 changed it.
    std::function<void(const Ajustes&)> al_cambiar_ajustes;
};

// Installs the window machine. The window itself opens with initgraph.
void instala_maquina_sdl(ConfiguracionSdl configuracion = {});

} // namespace plataforma
