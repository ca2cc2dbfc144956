// The voice as a setting: the settings file's line, and the command line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plataforma/ajustes.h"
#include "programa/linea_de_ordenes.h"

namespace {

TEST(VozAjustes, TheFileSaysVozSiOrNoOrNothing) {
    struct Caso {
        const char* texto;
        std::optional<bool> voz;
        std::size_t malas;
    };
    // When the line is repeated the last one wins, and a file that never mentions the voice leaves
    // it unset without counting as an error. The accented "sí" and a bare "voz" are each one bad
    // line and set nothing.
    const Caso casos[] = {
        {"voz si\n", true, 0},
        {"voz no\n", false, 0},
        {"formas si\n", std::nullopt, 0},
        {"voz si\nvoz no\n", false, 0},
        {"voz sí\n", std::nullopt, 1},
        {"voz\n", std::nullopt, 1},
    };
    for (const Caso& caso : casos) {
        const auto leido = plataforma::lee_ajustes(caso.texto);
        EXPECT_EQ(leido.ajustes.voz, caso.voz) << caso.texto;
        EXPECT_EQ(leido.malas.size(), caso.malas) << caso.texto;
    }
}

TEST(VozAjustes, AVoiceNotSaidIsNotWrittenAndOneSaidReadsBack) {
    // All three states matter: unset has to stay distinct from "no" through writing and reading.
    for (const std::optional<bool> voz : {std::optional<bool>{}, std::optional<bool>{true},
                                          std::optional<bool>{false}}) {
        plataforma::Ajustes a;
        a.voz = voz;
        const std::string texto = plataforma::escribe_ajustes(a);
        EXPECT_EQ(texto.find("voz") != std::string::npos, voz.has_value()) << texto;
        // Compares the whole settings object, so the other settings must survive the round trip as
        // well.
        EXPECT_EQ(plataforma::lee_ajustes(texto).ajustes, a) << texto;
    }
}

TEST(VozAjustes, TheCommandLineTakesVozAloneOrWithSiOrNo) {
    struct Caso {
        std::vector<const char*> argumentos;
        programa::Accion accion;
        std::optional<bool> voz;
    };
    // A value must be joined with "=": in "--voz no" the second word is a stray argument and the
    // whole line is an error. Of repeated options the last one decides.
    const Caso casos[] = {
        {{"--voz"}, programa::Accion::juega, true},
        {{"--voz=si"}, programa::Accion::juega, true},
        {{"--voz=no"}, programa::Accion::juega, false},
        {{"--voz", "--voz=no"}, programa::Accion::juega, false},
        {{}, programa::Accion::juega, std::nullopt},
        {{"--voz", "no"}, programa::Accion::error, std::nullopt},
        {{"--voz=sí"}, programa::Accion::error, std::nullopt},
    };
    for (const Caso& caso : casos) {
        // The first entry is the program's name, as in a real argv, so the options start at index
        // 1.
        std::vector<const char*> argv{"colorines"};
        argv.insert(argv.end(), caso.argumentos.begin(), caso.argumentos.end());
        const auto o = programa::lee_ordenes(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(o.accion, caso.accion) << argv.size();
        // After an error the voice is not checked, so the nullopt in those rows is only a filler.
        if (o.accion == programa::Accion::juega) {
            EXPECT_EQ(o.voz, caso.voz) << argv.size();
        }
    }
}

} // namespace
