// The built-in font: every character the game may write has a glyph of its
// own, and the glyphs keep the baseline and the gap between letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plataforma/fuente8x8.h"

using namespace plataforma;

namespace {

// Printable ASCII and the code page 437 letters drawn on top of it.
std::vector<std::uint8_t> codigos_dibujados() {
    std::vector<std::uint8_t> codigos;
    for (int c = 0x21; c <= 0x7E; ++c)
        codigos.push_back(static_cast<std::uint8_t>(c));
    const std::string extras = "\xA0\x82\xA1\xA2\xA3\xA4\xA5\x81\x9A\x90\xA8\xAD\xA7\xA6" // Spanish
                               "\x80\x87\xF8\x83\x84\x85\x88\x89\x8A\x8B\x8C\x8D"
                               "\x93\x94\x95\x96\x97\xAE\xAF\xF1\xFA";
    for (char c : extras)
        codigos.push_back(static_cast<std::uint8_t>(c));
    return codigos;
}

bool en_blanco(const Glifo& g) {
    return std::all_of(g.begin(), g.end(), [](std::uint8_t fila) { return fila == 0; });
}

TEST(Fuente, CadaCodigoDibujadoTieneTinta) {
    for (std::uint8_t codigo : codigos_dibujados())
        EXPECT_FALSE(en_blanco(glifo(codigo))) << "code 0x" << std::hex << int(codigo);
}

TEST(Fuente, ElEspacioYLosCodigosSinDibujoEstanEnBlanco) {
    for (std::uint8_t codigo : {0x00, 0x01, 0x20, 0x7F, 0xB0, 0xFF})
        EXPECT_TRUE(en_blanco(glifo(codigo))) << "code 0x" << std::hex << int(codigo);
}

TEST(Fuente, NingunGlifoSeRepite) {
    std::map<Glifo, std::uint8_t> vistos;
    for (std::uint8_t codigo : codigos_dibujados()) {
        auto [previo, nuevo] = vistos.emplace(glifo(codigo), codigo);
        EXPECT_TRUE(nuevo) << "0x" << std::hex << int(codigo) << " looks like 0x"
                           << int(previo->second);
    }
}

// Row 7 belongs to descenders and the right column to nobody but the
// underscore, which joins its neighbours into one line.
TEST(Fuente, SoloLosRabosBajanALaFila7YSoloElSubrayadoTocaLaColumnaDerecha) {
    const std::string con_rabo = ",gjpqy_\x80\x87";
    for (std::uint8_t codigo : codigos_dibujados()) {
        const Glifo& g = glifo(codigo);
        const bool baja = con_rabo.find(static_cast<char>(codigo)) != std::string::npos;
        EXPECT_EQ(g[7] != 0, baja) << "code 0x" << std::hex << int(codigo);
        const bool toca_derecha =
            std::any_of(g.begin(), g.end(), [](std::uint8_t fila) { return fila & 1; });
        EXPECT_EQ(toca_derecha, codigo == '_') << "code 0x" << std::hex << int(codigo);
    }
}

} // namespace
