// A recording written to a file, for the machines that have files.
#pragma once

#include <memory>
#include <string>

#include "grabadora.h"

namespace plataforma {

struct FicheroDeGrabacion {
    std::unique_ptr<SalidaDeGrabacion> salida;
    // Why the file cannot be written, when salida is empty.
    std::string error;
};

// Creates the file at the path exactly as given, replacing one that is there.
// Nothing is written yet, so a bad path is known before the session starts;
// so is a pipe with nobody reading from it, or a socket, which are refused
// at once («nadie lee de RUTA») rather than waited on. A pipe with a reader,
// or a device such as /dev/full, is written to as a file is.
FicheroDeGrabacion abre_fichero_de_grabacion(const std::string& ruta);

} // namespace plataforma
