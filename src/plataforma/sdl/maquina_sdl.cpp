#include "maquina_sdl.h"

#include <SDL.h>

namespace plataforma {

void instala_maquina_sdl() {}

} // namespace plataforma
