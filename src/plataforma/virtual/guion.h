// Scripts for the virtual machine: one command a line, '#' starts a comment.
//
//   inicio S          calendar time at start, in seconds, to the microsecond
//                     (default 0)
//   huso S            local time is S seconds ahead of UTC (default 0)
//   sin_raton         the machine has no mouse driver
//   sin_pantalla      the machine has no display
//   formas [si|no]    captures from here on show the shapes on the cells (or
//                     not), as a player with them on sees the screen
//   azar N            from here on rand returns N every time
//   tecla C           queue the key C (one printable character)
//   codigo N          queue the byte N
//   raton X Y         move the pointer
//   pulsa [B]         press the left button (or B: derecho, central)
//   suelta [B]        release it
//   clic X Y          move, press, and release after the next mouse read
//                     (or after one second if no read comes)
//   espera S          let S seconds of virtual time pass
//   sondeo N          let the program run until its N-th poll (kbhit, getch,
//                     a mouse read); what follows happens at that poll
//   retiene           this poll does not present its changed picture
//   reloj S [K]       the calendar reads S seconds and stands still, from the
//                     program's K-th clock reading on (at once without K)
//   captura FICHERO   save the screen as a PNG; once the program has ended,
//                     the last picture it presented
//   termina E         the program ends by itself before its next poll (with
//                     status E): let it run until it does
//   cierra            the window is closed: the program ends with status 0
//   fin               the script ends here
//   #suma H           (a recording's) the game's picture, without shapes,
//                     has the checksum H (16 hex digits) at this poll;
//                     older readers take it for a comment
//
// The first four come before any other command. The program runs only
// during espera, clic, sondeo and termina. When the program ends before the script,
// the commands up to a fin that comes later are still carried out (those
// that need the program running do nothing).
//
// A recording (a script whose first line begins with the recording mark) is
// replayed poll by poll: every poll presents a changed picture unless told
// to hold it back, a last line without its line end is ignored with a
// warning (the recording was cut there), and one that never reaches its fin
// ends as a script that ran out. A replay that departs from its recording (a
// picture with another checksum, a game that ends elsewhere) is told at the
// first place it does, and still played to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maquina_virtual.h"

namespace plataforma {

struct Orden {
    enum class Tipo {
        azar,
        tecla,
        raton,
        pulsa,
        suelta,
        clic,
        espera,
        sondeo,
        retiene,
        reloj,
        captura,
        termina,
        cierra,
        fin,
        formas,
        suma
    };
    Tipo tipo;
    int linea = 0;
    // azar, tecla (the byte), espera and reloj (microseconds), sondeo,
    // termina (the status), formas (1 or 0), suma (the poll it is at)
    std::int64_t numero = 0;
    std::uint64_t suma = 0;
    std::int64_t lectura = 0; // reloj
    int x = 0, y = 0;
    std::uint16_t boton = BOTON_IZQUIERDO;
    std::string fichero;
};

struct Guion {
    MaquinaVirtual::Configuracion configuracion;
    std::vector<Orden> ordenes;
    bool es_grabacion = false;
    // The number of a recording's last line when it was cut and ignored.
    int linea_cortada = 0;
};

struct ErrorDeGuion {
    int linea;
    std::string mensaje;
};

// Status of a run whose script ended before the program did.
constexpr int ESTADO_GUION_AGOTADO = 125;
// Status of a script that cannot be read, or that runs past the machine's
// bounds.
constexpr int ESTADO_GUION_MALO = 2;
// Status of a replay that departed from its recording.
constexpr int ESTADO_REPETICION_APARTADA = 3;

// Throws ErrorDeGuion on the first bad line.
Guion analiza_guion(std::string_view texto);

// How a script is run.
struct Ejecucion {
    bool eco_de_consola = false;
    // Sees the machine before the program starts.
    std::function<void(MaquinaVirtual&)> prepara;
    // Saves a capture's picture, as the player sees it; by default a PNG at
    // the path the script gives.
    std::function<void(const Orden&, const Pixeles&)> captura;
    // Begins the messages on standard error (the script's name), if given.
    std::string nombre;
};

// Runs the program on a fresh virtual machine under the script. Gives the
// program's exit status, ESTADO_GUION_AGOTADO, ESTADO_REPETICION_APARTADA,
// or ESTADO_GUION_MALO when the run went past the machine's bounds (said on
// standard error). The machine is left installed afterwards, so the caller
// can look at where the run stopped.
int ejecuta_guion(const Guion& guion, void (*programa)(), const Ejecucion& ejecucion);
int ejecuta_guion(const Guion& guion, void (*programa)(), bool eco_de_consola,
                  const std::function<void(MaquinaVirtual&)>& prepara = {});

} // namespace plataforma
