// The browser machine: a canvas of the page, the page's events, the
// browser's clocks. This header does not include emscripten.
#pragma once

namespace plataforma {

// Installs the browser machine. The canvas is taken with initgraph.
void instala_maquina_web();

} // namespace plataforma
