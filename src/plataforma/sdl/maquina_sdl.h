// The real machine: an SDL2 window, the terminal before it opens, the
// system's clocks. This header does not include SDL.
#pragma once

#include <functional>

#include "../ajustes.h"
#include "../encuadre.h"
#include "../narrador.h"
#include "../tablero.h"

namespace plataforma {

struct ConfiguracionSdl {
    // Where the shapes and the keyboard pointer find the cells.
    Tablero tablero;
    // Where the voice reads the time.
    Esfera esfera;
    // The player's settings at start.
    Ajustes ajustes;
    // Called with the whole state after F2, F3, F4 or F7 changed it, and the
    // setting the key changed.
    std::function<void(const Ajustes&, AtajoDeAjustes)> al_cambiar_ajustes;
};

// Installs the window machine. The window itself opens with initgraph.
void instala_maquina_sdl(ConfiguracionSdl configuracion = {});

// How the picture fills the installed machine's window, from its first
// resize on (it opens at a whole scale whatever the mode; the mode at start
// is the configuration's). Callable before the window opens and at any time
// after: a change repaints the window from the last picture, and is neither
// a present nor a change of the game's screen.
void pon_modo_de_escala(ModoDeEscala modo);

} // namespace plataforma
