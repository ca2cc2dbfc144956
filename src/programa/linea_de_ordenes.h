// The window program's command line: a small table of options, so that a new
// option is one more row.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/encuadre.h"

namespace programa {

enum class Accion {
    juega, // no option, or only options that change how the game runs
    muestra_ayuda,
    muestra_version,
    error, // an argument the program does not know, or a missing value
};

// What the command line asks for.
struct Ordenes {
    Accion accion = Accion::juega;
    // Why the command line was refused, for standard error.
    std::string motivo;
    // --graba: the file the session is recorded to, empty for none.
    std::string grabacion;
    // --escala, --formas, --teclado: the player's settings for this run,
    // where the command line gives them; they win over the settings file.
    std::optional<plataforma::ModoDeEscala> escala;
    std::optional<bool> formas;
    std::optional<bool> teclado;
    // --voz: the narrator spoken, for this run only; on, it brings the
    // keyboard pointer with it.
    std::optional<bool> voz;
};

Ordenes lee_ordenes(int argc, const char* const argv[]);

// The short usage, listing every option of the table.
void escribe_uso(std::FILE* salida, std::string_view programa);
void escribe_version(std::FILE* salida);

// Statuses of the program beyond those of the game.
constexpr int ESTADO_ORDENES_INCORRECTAS = 2;

} // namespace programa
