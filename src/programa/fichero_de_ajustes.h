// The window program's settings file: $XDG_CONFIG_HOME/colorines/ajustes,
// else $HOME/.config/colorines/ajustes. Nothing about it ever stops the
// game: what cannot be read or written is reported on standard error and
// the game goes on with what it has.
//
// Several windows may share the file, and the player may edit it or keep it
// elsewhere behind a symbolic link: a save changes only the line of the
// setting a key changed, over what the file holds at that moment, and
// leaves every other line, and the link, as it found them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/ajustes.h"

namespace programa {

// A settings file is a few dozen bytes; reading stops here, so that a file
// that never ends (a device in its place) cannot hold the game up.
constexpr std::size_t LECTURA_MAXIMA = 64 * 1024;
// Bad lines reported one by one; the rest are counted in one more line.
constexpr std::size_t LINEAS_MALAS_DICHAS = 5;
// Symbolic links followed from the settings' path to the file.
constexpr int ENLACES_SEGUIDOS = 8;

// The file's path from the two variables (either may be null); none when
// neither gives an absolute path: XDG_CONFIG_HOME and HOME alike are
// ignored when unset, empty or relative, as a relative one would move the
// file with the folder the game is started from.
std::optional<std::string> ruta_de_ajustes(const char* xdg_config_home, const char* home);

struct AjustesLeidos {
    plataforma::Ajustes ajustes;
    // One line each, without its line end, for standard error.
    std::vector<std::string> avisos;
};
// A missing or empty file gives the defaults and no warning.
AjustesLeidos lee_fichero_de_ajustes(const std::string& ruta);
// What the file's first bytes say, read from ruta (for the messages): past
// limite bytes only the whole lines before it count, and a message says
// where the reading stopped.
AjustesLeidos lee_texto_de_ajustes(const std::string& ruta, std::string_view texto,
                                   std::size_t limite = LECTURA_MAXIMA);

// The system's write, which a test replaces to fill the disk.
using Escritura = ssize_t (*)(int fd, const void* datos, std::size_t tamano);

// Sets the lines of the given settings to their values in ajustes, over the
// file as it is now, under a lock that other saves of the same path take
// too. The file is replaced whole by a rename, so that a reader sees the
// old file or the new one and never a part. Missing folders on the way to
// the path are made, but not on the way to the file a link names. Gives the
// warning for standard error when nothing was saved.
std::optional<std::string> guarda_fichero_de_ajustes(
    const std::string& ruta, const plataforma::Ajustes& ajustes,
    std::span<const plataforma::AtajoDeAjustes> cambiados = plataforma::TODOS_LOS_AJUSTES,
    Escritura escritura = ::write);

// The window's saves: each key saves the setting it changed, and only that
// one, so that a value this run took from its command line is never
// written. Where there is no path, the first key says once that the
// settings cannot be kept.
class GuardaDeAjustes {
  public:
    explicit GuardaDeAjustes(std::optional<std::string> ruta) : ruta_(std::move(ruta)) {}
    // The warning for standard error, if any.
    std::optional<std::string> guarda(const plataforma::Ajustes& ajustes,
                                      plataforma::AtajoDeAjustes cambiado);

  private:
    std::optional<std::string> ruta_;
    bool sin_ruta_dicho_ = false;
};

} // namespace programa
