// The settings reader, and the change of one line a key makes, under any
// text at all. Reading gives at most the warnings it promises, each fit for
// a terminal; cut at any length, it reads the whole lines before the cut
// and nothing of the line cut. Changing one setting's line gives a text that
// reads as the old one with that setting changed, and no other line changed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/ajustes.h"
#include "programa/fichero_de_ajustes.h"

namespace {

using plataforma::Ajustes;
using plataforma::AtajoDeAjustes;

void comprueba(bool condicion) {
    if (!condicion) std::abort();
}

std::vector<std::string_view> lineas_de(std::string_view texto) {
    std::vector<std::string_view> lineas;
    while (!texto.empty()) {
        const auto fin = std::min(texto.find('\n'), texto.size());
        lineas.push_back(texto.substr(0, fin));
        texto.remove_prefix(std::min(fin + 1, texto.size()));
    }
    return lineas;
}

bool sin_controles(std::string_view aviso) {
    return std::none_of(aviso.begin(), aviso.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

void comprueba_lectura(std::string_view texto, std::size_t limite) {
    const auto leidos = programa::lee_texto_de_ajustes("a", texto, limite);
    const bool cortado = texto.size() > limite;
    comprueba(leidos.avisos.size() <= programa::LINEAS_MALAS_DICHAS + 1 + cortado);
    for (const std::string& aviso : leidos.avisos) {
        comprueba(sin_controles(aviso));
        comprueba(aviso.size() < 200);
    }
    // The cut text reads as its whole lines alone.
    std::string_view leido = texto;
    if (cortado) {
        const auto fin = texto.substr(0, limite).rfind('\n');
        leido = fin == std::string_view::npos ? std::string_view() : texto.substr(0, fin + 1);
    }
    comprueba(leidos.ajustes == plataforma::lee_ajustes(leido).ajustes);
}

const Ajustes OTROS[] = {
    {true, true, plataforma::ModoDeEscala::llena, true},
    {false, false, plataforma::ModoDeEscala::entera, false},
    {false, true, plataforma::ModoDeEscala::automatico, true},
};

// The one setting's field from cambiados, every other from antes.
Ajustes con_uno(Ajustes antes, const Ajustes& cambiados, AtajoDeAjustes cambiado) {
    switch (cambiado) {
    case AtajoDeAjustes::formas:
        antes.formas = cambiados.formas;
        break;
    case AtajoDeAjustes::teclado:
        antes.teclado = cambiados.teclado;
        break;
    case AtajoDeAjustes::escala:
        antes.escala = cambiados.escala;
        break;
    case AtajoDeAjustes::voz:
        antes.voz = cambiados.voz;
        break;
    }
    return antes;
}

void comprueba_cambio(std::string_view texto) {
    const auto antes = plataforma::lee_ajustes(texto);
    const auto lineas = lineas_de(texto);
    // One set of values a text, chosen by its length: each is tried over the
    // run, at a third of the cost.
    const Ajustes& otros = OTROS[texto.size() % std::size(OTROS)];
    for (const AtajoDeAjustes cambiado : plataforma::TODOS_LOS_AJUSTES) {
        const std::string nuevo = plataforma::cambia_ajuste(texto, otros, cambiado);
        const auto despues = plataforma::lee_ajustes(nuevo);
        comprueba(despues.ajustes == con_uno(antes.ajustes, otros, cambiado));
        comprueba(despues.malas.size() <= antes.malas.size());
        // One line replaced, or one added at the end; the rest as they were.
        const auto nuevas = lineas_de(nuevo);
        comprueba(nuevas.size() == lineas.size() || nuevas.size() == lineas.size() + 1);
        std::size_t distintas = 0;
        for (std::size_t i = 0; i < lineas.size(); ++i)
            distintas += nuevas[i] != lineas[i];
        comprueba(distintas <= 1 && (distintas == 0 || nuevas.size() == lineas.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    const std::string_view texto(reinterpret_cast<const char*>(datos), tamano);
    comprueba_lectura(texto, programa::LECTURA_MAXIMA);
    // Cut where the first byte says.
    if (tamano > 0) comprueba_lectura(texto, datos[0] % tamano);
    comprueba_cambio(texto);
    return 0;
}
