#include "ajustes.h"

#include <array>

namespace plataforma {

namespace {

struct NombreDeModo {
    ModoDeEscala modo;
    std::string_view nombre;
};
constexpr std::array MODOS = {
    NombreDeModo{ModoDeEscala::automatico, "auto"},
    NombreDeModo{ModoDeEscala::entera, "entera"},
    NombreDeModo{ModoDeEscala::llena, "llena"},
};

constexpr std::string_view BLANCOS = " \t\r";

std::string_view sin_blancos(std::string_view s) {
    const auto desde = s.find_first_not_of(BLANCOS);
    if (desde == std::string_view::npos) return {};
    const auto hasta = s.find_last_not_of(BLANCOS);
    return s.substr(desde, hasta - desde + 1);
}

// Gives false for a line that sets nothing it knows.
bool aplica_linea(std::string_view linea, Ajustes& a) {
    const auto espacio = linea.find_first_of(BLANCOS);
    if (espacio == std::string_view::npos) return false;
    const std::string_view clave = linea.substr(0, espacio);
    const std::string_view valor = sin_blancos(linea.substr(espacio));
    if (clave == "escala") {
        const auto modo = modo_de_nombre(valor);
        if (modo) a.escala = *modo;
        return modo.has_value();
    }
    const auto si = si_o_no(valor);
    if (!si) return false;
    if (clave == "formas") {
        a.formas = *si;
    } else if (clave == "teclado") {
        a.teclado = *si;
    } else if (clave == "voz") {
        a.voz = *si;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::string_view nombre_del_modo(ModoDeEscala modo) {
    for (const NombreDeModo& m : MODOS) {
        if (m.modo == modo) return m.nombre;
    }
    return MODOS[0].nombre;
}

std::optional<ModoDeEscala> modo_de_nombre(std::string_view nombre) {
    for (const NombreDeModo& m : MODOS) {
        if (m.nombre == nombre) return m.modo;
    }
    return std::nullopt;
}

std::optional<bool> si_o_no(std::string_view texto) {
    if (texto == "si") return true;
    if (texto == "no") return false;
    return std::nullopt;
}

LecturaDeAjustes lee_ajustes(std::string_view texto, Ajustes partida) {
    LecturaDeAjustes lectura{partida, {}};
    int numero = 0;
    std::size_t desde = 0;
    while (desde < texto.size()) {
        auto hasta = texto.find('\n', desde);
        if (hasta == std::string_view::npos) hasta = texto.size();
        const std::string_view linea = texto.substr(desde, hasta - desde);
        desde = hasta + 1;
        ++numero;
        const std::string_view limpia = sin_blancos(linea);
        if (limpia.empty() || limpia.front() == '#') continue;
        if (!aplica_linea(limpia, lectura.ajustes))
            lectura.malas.push_back({numero, std::string(linea)});
    }
    return lectura;
}

std::string escribe_ajustes(const Ajustes& a) {
    std::string texto = "formas ";
    texto += a.formas ? "si" : "no";
    texto += "\nteclado ";
    texto += a.teclado ? "si" : "no";
    texto += "\nescala ";
    texto += nombre_del_modo(a.escala);
    texto += "\n";
    if (a.voz) texto += *a.voz ? "voz si\n" : "voz no\n";
    return texto;
}

std::optional<AtajoDeAjustes> atajo_de_tecla_f(int numero) {
    switch (numero) {
    case 2:
        return AtajoDeAjustes::formas;
    case 3:
        return AtajoDeAjustes::teclado;
    case 4:
        return AtajoDeAjustes::escala;
    default:
        return std::nullopt;
    }
}

Ajustes aplica_atajo(Ajustes a, AtajoDeAjustes atajo) {
    switch (atajo) {
    case AtajoDeAjustes::formas:
        a.formas = !a.formas;
        break;
    case AtajoDeAjustes::teclado:
        a.teclado = !a.teclado;
        break;
    case AtajoDeAjustes::escala:
        for (std::size_t i = 0; i < MODOS.size(); ++i) {
            if (MODOS[i].modo == a.escala) {
                a.escala = MODOS[(i + 1) % MODOS.size()].modo;
                break;
            }
        }
        break;
    }
    return a;
}

} // namespace plataforma
