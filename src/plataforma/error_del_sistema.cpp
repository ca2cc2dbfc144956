#include "error_del_sistema.h"

#include <array>
#include <cerrno>
#include <string_view>

namespace plataforma {

namespace {

struct TextoDeError {
    int error;
    std::string_view texto;
};

// The errors opening, reading, writing and renaming a file can give. Each
// is said as the player meets it: ENOENT, where a file may be missing
// without harm, is only ever reported for a folder on the way.
constexpr std::array TEXTOS = {
    TextoDeError{ENOENT, "la carpeta no existe"},
    TextoDeError{ENOTDIR, "una parte de la ruta no es una carpeta"},
    TextoDeError{EACCES, "no hay permiso"},
    TextoDeError{EPERM, "la operación no está permitida"},
    TextoDeError{EROFS, "el disco es de solo lectura"},
    TextoDeError{ENOSPC, "el disco está lleno"},
    TextoDeError{EDQUOT, "se ha llegado a la cuota de disco"},
    TextoDeError{EISDIR, "es una carpeta"},
    TextoDeError{ELOOP, "hay demasiados enlaces simbólicos seguidos"},
    TextoDeError{ENAMETOOLONG, "el nombre es demasiado largo"},
    TextoDeError{EFBIG, "el fichero ha llegado a su tamaño máximo"},
    TextoDeError{EIO, "error de entrada y salida en el disco"},
    TextoDeError{ENXIO, "no hay dispositivo ni nadie al otro lado"},
};

} // namespace

std::string texto_del_error(int error) {
    for (const TextoDeError& t : TEXTOS) {
        if (t.error == error) return std::string(t.texto);
    }
    return "error del sistema " + std::to_string(error);
}

} // namespace plataforma
