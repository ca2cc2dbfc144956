// Scripts for the virtual machine: one command a line, '#' starts a comment.
//
//   inicio S          calendar time at start, in seconds (default 0)
//   sin_raton         the machine has no mouse driver
//   sin_pantalla      the machine has no display
//   azar N            from here on rand returns N every time
//   tecla C           queue the key C (one printable character)
//   codigo N          queue the byte N
//   raton X Y         move the pointer
//   pulsa [derecho]   press the left (or right) button
//   suelta [derecho]  release it
//   clic X Y          move, press, and release after the next mouse read
//                     (or after one second if no read comes)
//   espera S          let S seconds of virtual time pass
//   captura FICHERO   save the screen as a PNG
//
// The first three come before any other command. The program runs only
// during espera and clic.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "maquina_virtual.h"

namespace plataforma {

struct Orden {
    enum class Tipo { azar, tecla, raton, pulsa, suelta, clic, espera, captura };
    Tipo tipo;
    int linea = 0;
    std::int64_t numero = 0; // azar, tecla (the byte), espera (microseconds)
    int x = 0, y = 0;
    std::uint16_t boton = BOTON_IZQUIERDO;
    std::string fichero;
};

struct Guion {
    MaquinaVirtual::Configuracion configuracion;
    std::vector<Orden> ordenes;
};

struct ErrorDeGuion {
    int linea;
    std::string mensaje;
};

// Status of a run whose script ended before the program did.
constexpr int ESTADO_GUION_AGOTADO = 125;
// Status of a script that cannot be read.
constexpr int ESTADO_GUION_MALO = 2;

// Throws ErrorDeGuion on the first bad line.
Guion analiza_guion(std::string_view texto);

// Runs the program on a fresh virtual machine under the script. Gives the
// program's exit status, or ESTADO_GUION_AGOTADO. The machine is left
// installed afterwards, so the caller can look at where the run stopped;
// prepara, when given, sees the machine before the program starts.
int ejecuta_guion(const Guion& guion, void (*programa)(), bool eco_de_consola,
                  const std::function<void(MaquinaVirtual&)>& prepara = {});

// The runner's whole job: read, check, run, report on standard error.
int ejecuta_fichero_de_guion(const char* ruta, void (*programa)());

} // namespace plataforma
