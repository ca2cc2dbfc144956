// Screens as PNG files in the palette's colours.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "../maquina.h"

namespace plataforma {

// Saves a 640 x 480 indexed PNG; false when the file cannot be written.
bool guarda_png(const std::string& ruta, const Pixeles& pixeles);
// The same into a file already open for writing, which stays open.
bool guarda_png(std::FILE* fichero, const Pixeles& pixeles);

// Loads a 640 x 480 PNG whose every pixel is a palette colour; nothing when
// the file is missing, of another size, or holds another colour.
std::optional<Pixeles> carga_png(const std::string& ruta);

} // namespace plataforma
