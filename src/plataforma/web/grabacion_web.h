// A recording kept by the page (in the browser's storage) as the session
// goes. This header does not include emscripten.
#pragma once

#include <memory>

#include "../grabadora.h"

namespace plataforma {

std::unique_ptr<SalidaDeGrabacion> salida_de_grabacion_web();

} // namespace plataforma
