// A session written down as it goes, as a script that the runner
// (colorines-guion) replays to the very same pictures.
//
// A time stamp from the wall clock cannot promise that: an input that came
// just before or just after a poll, or a second that turned between two
// readings, would land elsewhere on another machine. So every input is
// written at the number of the game's poll that met it, every change of the
// seconds the game read at the number of its clock reading, and every poll at
// which a changed picture was held back; the runner feeds each poll the same.
//
// The recording also says whether the player saw the shapes on the cells,
// at its start and at every poll where that changed, so that its replay's
// pictures show what the player saw; and every 60th poll at which the
// game's picture changed since the last such line, it gives the picture's
// checksum, so that a replay can tell where it departs from the session (a
// damaged file, another version of the game).
//
// The recorder knows no machine: it watches the key queue, the mouse driver
// and the clock at the platform's own pacing points, and hands whole lines to
// a SalidaDeGrabacion (a file for the window, the page's storage for the
// browser).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "maquina.h"

namespace plataforma {

// Where the lines go.
class SalidaDeGrabacion {
  public:
    virtual ~SalidaDeGrabacion() = default;
    // Writes whole lines, each with its line end, and makes them last (a
    // crash right after must not lose them); false when it could not.
    virtual bool escribe(std::string_view lineas) = 0;
    // Why the last write failed, for the player.
    virtual std::string motivo_del_fallo() const = 0;
};

// The first line of every recording begins so; the version that wrote it
// follows.
constexpr std::string_view MARCA_DE_GRABACION = "# grabación de Colorines";

// Starts recording the session on the installed machine: the mark, the
// calendar time at start, the local offset. Lines written later come with
// the session.
void empieza_grabacion(std::unique_ptr<SalidaDeGrabacion> salida, std::string_view version);
bool grabando();

// Hooks of the platform's pacing and clock.
void graba_antes_del_sondeo();
void graba_tras_el_sondeo(Sondeo que, bool retenida);
void graba_lectura_del_reloj(std::int64_t calendario_us);
// A key from the console, read while the screen is not open (-1 at the end
// of its input).
void graba_tecla_de_consola(int tecla);

// The end of the session: the program ends with this status, or the machine's
// window was closed. Both write the closing lines and, if a write failed on
// the way, say so on standard error.
void graba_fin_del_programa(int estado);
void graba_cierre();
// Drops the recording without closing lines, as a kill would leave it.
void abandona_grabacion();

} // namespace plataforma
