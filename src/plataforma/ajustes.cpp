/*
 * Translates between the settings struct and its text form. Reading, writing and editing go
 * through the CLAVES table, whose rows pair a key with one function that parses its value and one
 * that prints it. por_cada_linea cuts a text into lines and partes_de cuts a line into key and
 * value; lee_ajustes and cambia_ajuste share both, so they agree on which line belongs to which
 * key. The shortcut functions work on a settings value in memory and touch no text.
 */
#include "ajustes.h"

#include <array>

namespace plataforma {

namespace {

struct NombreDeModo {
    ModoDeEscala modo;
    std::string_view nombre;
};
// The row order is the cycle that aplica_atajo steps through, and the first row is the fallback of
// nombre_del_modo.
constexpr std::array MODOS = {
    NombreDeModo{ModoDeEscala::automatico, "auto"},
    NombreDeModo{ModoDeEscala::entera, "entera"},
    NombreDeModo{ModoDeEscala::llena, "llena"},
};

// The carriage return counts as a blank, so the end of a CR LF line is trimmed off and "si" still
// matches.
constexpr std::string_view BLANCOS = " \t\r";

std::string_view sin_blancos(std::string_view s) {
    const auto desde = s.find_first_not_of(BLANCOS);
    if (desde == std::string_view::npos) return {};
    const auto hasta = s.find_last_not_of(BLANCOS);
    return s.substr(desde, hasta - desde + 1);
}

// A value that is neither word leaves ajuste as it was, so a bad line does not disturb an earlier
// good one.
bool lee_si_o_no(std::string_view valor, bool& ajuste) {
    const auto si = si_o_no(valor);
    if (si) ajuste = *si;
    return si.has_value();
}

std::string_view nombre_de_si(bool si) {
    return si ? "si" : "no";
}

// One row a setting: a new setting is its field, its atajo and a row here.
struct ClaveDeAjuste {
    AtajoDeAjustes ajuste;
    std::string_view clave;
    // Gives false for a value the key does not take.
    bool (*lee)(std::string_view valor, Ajustes& a);
    // An empty result means the setting is unsaid: escribe_ajustes then skips the row and
    // cambia_ajuste returns the text unchanged.
    std::string_view (*valor)(const Ajustes& a);
};
constexpr std::array CLAVES = {
    ClaveDeAjuste{AtajoDeAjustes::formas, "formas",
                  [](std::string_view v, Ajustes& a) { return lee_si_o_no(v, a.formas); },
                  [](const Ajustes& a) { return nombre_de_si(a.formas); }},
    ClaveDeAjuste{AtajoDeAjustes::teclado, "teclado",
                  [](std::string_view v, Ajustes& a) { return lee_si_o_no(v, a.teclado); },
                  [](const Ajustes& a) { return nombre_de_si(a.teclado); }},
    ClaveDeAjuste{AtajoDeAjustes::escala, "escala",
                  [](std::string_view v, Ajustes& a) {
                      const auto modo = modo_de_nombre(v);
                      if (modo) a.escala = *modo;
                      return modo.has_value();
                  },
                  [](const Ajustes& a) { return nombre_del_modo(a.escala); }},
    ClaveDeAjuste{
        AtajoDeAjustes::voz, "voz",
        [](std::string_view v, Ajustes& a) {
            // Parsed into a local because a.voz is an optional and must stay unsaid when the value
            // is bad.
            bool si = false;
            if (!lee_si_o_no(v, si)) return false;
            a.voz = si;
            return true;
        },
        [](const Ajustes& a) { return a.voz ? nombre_de_si(*a.voz) : std::string_view(); }},
};

constexpr bool en_el_mismo_orden() {
    // The sizes are compared first so that one index is valid for both arrays in the loop.
    if (std::size(TODOS_LOS_AJUSTES) != CLAVES.size()) return false;
    for (std::size_t i = 0; i < CLAVES.size(); ++i) {
        if (CLAVES[i].ajuste != TODOS_LOS_AJUSTES[i]) return false;
    }
    return true;
}
static_assert(en_el_mismo_orden(), "TODOS_LOS_AJUSTES lists the keys' rows in their order");

const ClaveDeAjuste& fila_de(AtajoDeAjustes ajuste) {
    for (const ClaveDeAjuste& c : CLAVES) {
        if (c.ajuste == ajuste) return c;
    }
    // A reference has to be returned, so a value without a row gets the first one.
    return CLAVES[0];
}

constexpr std::string_view MARCA_DE_ORDEN = "\xEF\xBB\xBF";

// Calls f(numero, linea, desde) for each line, numbered from 1, without its
// line end, and the offset where it starts in texto.
template <class F> void por_cada_linea(std::string_view texto, F f) {
    // Offsets count from the start of texto, mark included, so the first line after a mark starts
    // at 3 and cambia_ajuste can replace it in place.
    std::size_t desde = texto.starts_with(MARCA_DE_ORDEN) ? MARCA_DE_ORDEN.size() : 0;
    int numero = 0;
    // A final line end opens no further line: "a\n" gives one call, the same as "a".
    while (desde < texto.size()) {
        auto hasta = texto.find('\n', desde);
        if (hasta == std::string_view::npos) hasta = texto.size();
        f(++numero, texto.substr(desde, hasta - desde), desde);
        desde = hasta + 1;
    }
}

// The line's key, and its value; the key is empty on a blank line or a
// comment.
struct Partes {
    std::string_view clave;
    std::string_view valor;
};
Partes partes_de(std::string_view linea) {
    const std::string_view limpia = sin_blancos(linea);
    if (limpia.empty() || limpia.front() == '#') return {};
    const auto espacio = limpia.find_first_of(BLANCOS);
    // A key alone has an empty value, which aplica_linea refuses, so the line is reported as bad
    // rather than skipped like a comment.
    if (espacio == std::string_view::npos) return {limpia, {}};
    return {limpia.substr(0, espacio), sin_blancos(limpia.substr(espacio))};
}

// Gives false for a line that sets nothing it knows.
bool aplica_linea(const Partes& partes, Ajustes& a) {
    if (partes.valor.empty()) return false;
    for (const ClaveDeAjuste& c : CLAVES) {
        if (c.clave == partes.clave) return c.lee(partes.valor, a);
    }
    return false;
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
    // Lines are applied in order on top of partida, so a key the text does not mention keeps the
    // value it had there.
    LecturaDeAjustes lectura{partida, {}};
    por_cada_linea(texto, [&lectura](int numero, std::string_view linea, std::size_t) {
        const Partes partes = partes_de(linea);
        if (partes.clave.empty()) return;
        if (!aplica_linea(partes, lectura.ajustes))
            lectura.malas.push_back({numero, std::string(linea)});
    });
    return lectura;
}

std::string escribe_ajustes(const Ajustes& a) {
    std::string texto;
    for (const ClaveDeAjuste& c : CLAVES) {
        // A value left unsaid has no line.
        if (c.valor(a).empty()) continue;
        texto += c.clave;
        texto += ' ';
        texto += c.valor(a);
        texto += '\n';
    }
    return texto;
}

std::string_view clave_del_ajuste(AtajoDeAjustes ajuste) {
    return fila_de(ajuste).clave;
}

std::string cambia_ajuste(std::string_view texto, const Ajustes& ajustes, AtajoDeAjustes ajuste) {
    const ClaveDeAjuste& fila = fila_de(ajuste);
    if (fila.valor(ajustes).empty()) return std::string(texto);
    std::string linea = std::string(fila.clave) + ' ' + std::string(fila.valor(ajustes));
    std::optional<std::string_view> ultima;
    std::size_t donde = 0;
    por_cada_linea(texto, [&](int, std::string_view l, std::size_t desde) {
        if (partes_de(l).clave != fila.clave) return;
        // Each match overwrites the one before, which leaves the last line of the key, the same
        // one that wins when reading.
        ultima = l;
        donde = desde;
    });
    std::string nuevo(texto);
    if (ultima) {
        // A file of CR LF lines stays one.
        if (ultima->ends_with('\r')) linea += '\r';
        // The replaced span stops before the line feed, which therefore stays. In "formas no\nvoz
        // si\n" the voz line starts at 10 and is 6 long, so only "voz si" is exchanged.
        return nuevo.replace(donde, ultima->size(), linea);
    }
    // Without this, a last line lacking its line end would run together with the added one.
    if (!nuevo.empty() && nuevo.back() != '\n') nuevo += '\n';
    return nuevo + linea + '\n';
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
                // Leaving the loop here matters: the next row would match the mode just set, and
                // from automatico the loop would run through entera and llena and end on
                // automatico again.
                break;
            }
        }
        break;
    case AtajoDeAjustes::voz:
        a.voz = !a.voz.value_or(false);
        break;
    }
    return a;
}

} // namespace plataforma
