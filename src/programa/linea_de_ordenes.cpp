/*
 * Turns the program's arguments into an Ordenes, and prints the usage and version texts. One
 * constexpr table drives both reading and usage: each row holds an option's spelling, how it takes
 * a value, its help text and a function that checks the value and stores it. Arguments are read
 * left to right, each looked up in the table and applied to the same Ordenes, so a repeated option
 * keeps its last value. The first argument refused ends the reading, and the result then carries
 * only the error and its reason.
 */
#include "linea_de_ordenes.h"

#include <array>
#include <optional>

#include "plataforma/ajustes.h"
#include "programa/version.h"

namespace programa {

namespace {

// How an option takes its value: none; one always, as the next argument or
// after '='; or one only after '=', so that the next argument stays one of
// its own.
enum class Valor { ninguno, obligatorio, opcional };

// A row of the table. The rows are constexpr, so aplica is a plain function pointer and its
// lambdas can capture nothing: all they change is the Ordenes they are given.
struct Opcion {
    std::string_view largo;
    std::string_view corto;
    Valor como = Valor::ninguno;
    // The name of its value in the usage.
    std::string_view valor;
    std::string_view ayuda;
    // Gives why the value is refused, empty when it is taken.
    std::string (*aplica)(Ordenes& ordenes, std::string_view valor);
};

// The value of an option that is on or off.
std::string pon_si_o_no(std::optional<bool>& ajuste, std::string_view opcion,
                        std::string_view valor) {
    // Three outcomes: yes, no, or not understood. The setting is written only for the first two,
    // so an empty optional still means that the command line did not give it.
    const auto si = plataforma::si_o_no(valor);
    if (!si) return std::string(opcion) + " lleva si o no, no '" + std::string(valor) + "'";
    ajuste = *si;
    return {};
}

// The usage lists the rows in this order.
constexpr std::array OPCIONES = {
    Opcion{"--help", "-h", Valor::ninguno, "", "muestra esta ayuda y termina",
           [](Ordenes& o, std::string_view) {
               o.accion = Accion::muestra_ayuda;
               return std::string();
           }},
    Opcion{"--version", "", Valor::ninguno, "", "muestra la versión y termina",
           [](Ordenes& o, std::string_view) {
               o.accion = Accion::muestra_version;
               return std::string();
           }},
    Opcion{"--graba", "", Valor::obligatorio, "FICHERO",
           "graba la partida en FICHERO, un guion para colorines-guion",
           [](Ordenes& o, std::string_view valor) {
               // Stored before the check: a refusal discards the whole Ordenes, so an empty name
               // never gets out.
               o.grabacion = valor;
               return valor.empty() ? std::string("--graba lleva el nombre de un fichero")
                                    : std::string();
           }},
    Opcion{"--formas", "", Valor::opcional, "si|no",
           "formas en las casillas, una por color (F2 las cambia)",
           [](Ordenes& o, std::string_view valor) {
               return pon_si_o_no(o.formas, "--formas", valor);
           }},
    Opcion{"--teclado", "", Valor::opcional, "si|no",
           "jugar con el teclado: flechas, Espacio o Intro (F3 lo cambia)",
           [](Ordenes& o, std::string_view valor) {
               return pon_si_o_no(o.teclado, "--teclado", valor);
           }},
    Opcion{"--voz", "", Valor::opcional, "si|no",
           "contar el juego en voz alta, con el teclado como puntero (F7 la cambia)",
           [](Ordenes& o, std::string_view valor) { return pon_si_o_no(o.voz, "--voz", valor); }},
    Opcion{"--escala", "", Valor::obligatorio, "MODO",
           "cómo llena la imagen la ventana: auto, entera o llena (F4 lo cambia)",
           [](Ordenes& o, std::string_view valor) {
               o.escala = plataforma::modo_de_nombre(valor);
               return o.escala
                          ? std::string()
                          : "--escala lleva auto, entera o llena, no «" + std::string(valor) + "»";
           }},
};

// Gives a pointer into the static table, or null for an unknown name. The test for an empty corto
// matters: without it an empty argument would match the first row that has no short form,
// --version.
const Opcion* busca(std::string_view argumento) {
    for (const Opcion& opcion : OPCIONES) {
        if (argumento == opcion.largo || (!opcion.corto.empty() && argumento == opcion.corto))
            return &opcion;
    }
    return nullptr;
}

// Starts from a new Ordenes, so that nothing set by earlier arguments goes out with an error.
Ordenes rechaza(std::string motivo) {
    Ordenes ordenes;
    ordenes.accion = Accion::error;
    ordenes.motivo = std::move(motivo);
    return ordenes;
}

} // namespace

Ordenes lee_ordenes(int argc, const char* const argv[]) {
    Ordenes ordenes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        // Only long options split at '='. "--escala=auto" gives the name "--escala" and the value
        // "auto"; "-h=x" is looked up whole and is unknown.
        const auto igual =
            argumento.starts_with("--") ? argumento.find('=') : std::string_view::npos;
        const std::string_view nombre = argumento.substr(0, igual);
        const Opcion* opcion = busca(nombre);
        if (opcion == nullptr) return rechaza("opción desconocida: " + std::string(argumento));
        std::string_view valor;
        if (igual != std::string_view::npos) {
            if (opcion->como == Valor::ninguno)
                return rechaza(std::string(nombre) + " no lleva valor");
            valor = argumento.substr(igual + 1);
        } else if (opcion->como == Valor::obligatorio) {
            if (i + 1 == argc)
                return rechaza("falta " + std::string(opcion->valor) + " tras " +
                               std::string(argumento));
            // Taken whatever it looks like, and skipped by the loop: "--graba --voz" records to a
            // file named "--voz".
            valor = argv[++i];
        } else if (opcion->como == Valor::opcional) {
            // A bare option means yes and goes through the same check as a written value. In
            // "--formas no" the "no" is read as an argument of its own and refused as unknown.
            valor = "si";
        }
        // Help and version win over anything else on the line, but not over
        // a value the program cannot take.
        const Accion antes = ordenes.accion;
        if (std::string motivo = opcion->aplica(ordenes, valor); !motivo.empty())
            return rechaza(std::move(motivo));
        if (antes != Accion::juega && ordenes.accion == Accion::juega) ordenes.accion = antes;
    }
    return ordenes;
}

void escribe_uso(std::FILE* salida, std::string_view programa) {
    std::fprintf(salida, "uso: %.*s [OPCIÓN]...\n", static_cast<int>(programa.size()),
                 programa.data());
    std::fputs("Colorines: un rompecabezas de casillas de colores.\n\nOpciones:\n", salida);
    for (const Opcion& opcion : OPCIONES) {
        // Four spaces stand in for "-h, ", so that the long names line up.
        std::string nombre = opcion.corto.empty() ? "    " : std::string(opcion.corto) + ", ";
        nombre += opcion.largo;
        if (opcion.como == Valor::obligatorio) nombre += " " + std::string(opcion.valor);
        if (opcion.como == Valor::opcional) nombre += "[=" + std::string(opcion.valor) + "]";
        // Two spaces, 22 for the name and one more put the help at column 25, where the key list
        // below starts its own. The longest name, "--teclado[=si|no]" with its indent, takes 21.
        std::fprintf(salida, "  %-22s %.*s\n", nombre.c_str(),
                     static_cast<int>(opcion.ayuda.size()), opcion.ayuda.data());
    }
    // Written by hand, not from the table: a change of keys has to be made here too.
    std::fputs("\nTeclas en la ventana (se guardan para la próxima vez):\n"
               "  F2                     formas en las casillas, sí o no\n"
               "  F3                     jugar con el teclado, sí o no\n"
               "  F4                     tamaño: auto, entera, llena\n"
               "  F7                     voz, sí o no\n"
               "  Alt+Intro              pantalla completa\n"
               "\nCon voz:\n"
               "  F8                     el tiempo, las bombas, las casillas y lo que hay\n"
               "                         bajo el puntero, otra vez\n"
               "  F9                     al siguiente grupo\n",
               salida);
}

void escribe_version(std::FILE* salida) {
    std::fprintf(salida, "colorines %s (%s)\n", VERSION, FECHA_DE_PUBLICACION);
}

} // namespace programa
