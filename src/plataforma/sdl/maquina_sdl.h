// The real machine: an SDL2 window, the terminal before it opens, the
// system's clocks. This header does not include SDL.
#pragma once

namespace plataforma {

// Installs the window machine. The window itself opens with initgraph.
void instala_maquina_sdl();

} // namespace plataforma
