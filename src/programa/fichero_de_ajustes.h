// The window program's settings file: $XDG_CONFIG_HOME/colorines/ajustes,
// else $HOME/.config/colorines/ajustes. Nothing about it ever stops the
// game: what cannot be read or written is reported on standard error and
// the game goes on with what it has.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plataforma/ajustes.h"

namespace programa {

// The file's path from the two variables (either may be null); none when
// XDG_CONFIG_HOME is unset, empty or relative and HOME is unset or empty.
std::optional<std::string> ruta_de_ajustes(const char* xdg_config_home, const char* home);

struct AjustesLeidos {
    plataforma::Ajustes ajustes;
    // One line each, without its line end, for standard error.
    std::vector<std::string> avisos;
};
// A missing or empty file gives the defaults and no warning.
AjustesLeidos lee_fichero_de_ajustes(const std::string& ruta);

// Writes the whole state: missing folders are made, the text goes to
// ajustes.nuevo beside the file and is renamed over it. Gives the warning
// for standard error when it could not.
std::optional<std::string> guarda_fichero_de_ajustes(const std::string& ruta,
                                                     const plataforma::Ajustes& ajustes);

} // namespace programa
