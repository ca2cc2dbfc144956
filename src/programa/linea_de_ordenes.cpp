#include "linea_de_ordenes.h"

#include <array>
#include <optional>

#include "programa/version.h"

namespace programa {

namespace {

std::optional<plataforma::ModoDeEscala> modo_de_escala(std::string_view nombre) {
    if (nombre == "auto") return plataforma::ModoDeEscala::automatico;
    if (nombre == "entera") return plataforma::ModoDeEscala::entera;
    if (nombre == "llena") return plataforma::ModoDeEscala::llena;
    return std::nullopt;
}

struct Opcion {
    std::string_view largo;
    std::string_view corto;
    // The name of its value in the usage, empty for an option without one.
    std::string_view valor;
    std::string_view ayuda;
    void (*aplica)(Ordenes& ordenes, std::string_view valor);
};

constexpr std::array OPCIONES = {
    Opcion{"--help", "-h", "", "muestra esta ayuda y termina",
           [](Ordenes& o, std::string_view) { o.accion = Accion::muestra_ayuda; }},
    Opcion{"--version", "", "", "muestra la versión y termina",
           [](Ordenes& o, std::string_view) { o.accion = Accion::muestra_version; }},
    Opcion{"--graba", "", "FICHERO", "graba la partida en FICHERO, un guion para colorines-guion",
           [](Ordenes& o, std::string_view valor) {
               o.grabacion = valor;
               if (valor.empty()) {
                   o.accion = Accion::error;
                   o.motivo = "--graba lleva el nombre de un fichero";
               }
           }},
    Opcion{"--escala", "", "MODO",
           "cómo llena la imagen la ventana: auto (el de omisión), entera o llena",
           [](Ordenes& o, std::string_view valor) {
               if (const auto modo = modo_de_escala(valor)) {
                   o.escala = *modo;
               } else {
                   o.accion = Accion::error;
                   o.motivo =
                       "--escala lleva auto, entera o llena, no «" + std::string(valor) + "»";
               }
           }},
};

const Opcion* busca(std::string_view argumento) {
    for (const Opcion& opcion : OPCIONES) {
        if (argumento == opcion.largo || (!opcion.corto.empty() && argumento == opcion.corto))
            return &opcion;
    }
    return nullptr;
}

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
        std::string_view argumento = argv[i];
        // --opción=valor, as well as --opción valor.
        std::optional<std::string_view> pegado;
        if (const auto igual = argumento.find('=');
            argumento.starts_with("--") && igual != std::string_view::npos) {
            pegado = argumento.substr(igual + 1);
            argumento = argumento.substr(0, igual);
        }
        const Opcion* opcion = busca(argumento);
        if (opcion == nullptr) return rechaza("opción desconocida: " + std::string(argv[i]));
        std::string_view valor;
        if (opcion->valor.empty()) {
            if (pegado) return rechaza(std::string(argumento) + " no lleva valor");
        } else if (pegado) {
            valor = *pegado;
        } else {
            if (i + 1 == argc)
                return rechaza("falta " + std::string(opcion->valor) + " tras " +
                               std::string(argumento));
            valor = argv[++i];
        }
        // Help and version win over anything else on the line, but not over
        // a value the program cannot take.
        const Accion antes = ordenes.accion;
        opcion->aplica(ordenes, valor);
        if (ordenes.accion == Accion::error) return ordenes;
        if (antes != Accion::juega && ordenes.accion == Accion::juega) ordenes.accion = antes;
    }
    return ordenes;
}

void escribe_uso(std::FILE* salida, std::string_view programa) {
    std::fprintf(salida, "uso: %.*s [OPCIÓN]...\n", static_cast<int>(programa.size()),
                 programa.data());
    std::fputs("Colorines: un rompecabezas de casillas de colores.\n\nOpciones:\n", salida);
    for (const Opcion& opcion : OPCIONES) {
        std::string nombre = opcion.corto.empty() ? "    " : std::string(opcion.corto) + ", ";
        nombre += opcion.largo;
        if (!opcion.valor.empty()) nombre += " " + std::string(opcion.valor);
        std::fprintf(salida, "  %-22s %.*s\n", nombre.c_str(),
                     static_cast<int>(opcion.ayuda.size()), opcion.ayuda.data());
    }
}

void escribe_version(std::FILE* salida) {
    std::fprintf(salida, "colorines %s (%s)\n", VERSION, FECHA_DE_PUBLICACION);
}

} // namespace programa
