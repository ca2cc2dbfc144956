// What the screen tests share: a virtual machine with its screen open, and
// expected pictures built pixel by pixel, without the drawing operations
// under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "juego/juego.h"
#include "plataforma/fuente8x8.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace prueba {

using plataforma::ALTO;
using plataforma::ANCHO;
using plataforma::Pixeles;

constexpr std::int64_t UN_MARTES = 1'700'000'000; // 2023-11-14 22:13:20 UTC

inline plataforma::MaquinaVirtual& instala(std::int64_t inicio_s = UN_MARTES,
                                           bool con_pantalla = true) {
    plataforma::MaquinaVirtual::Configuracion cfg;
    cfg.inicio_s = inicio_s;
    cfg.con_pantalla = con_pantalla;
    return plataforma::MaquinaVirtual::instala(cfg);
}

// A machine whose graphics screen is open and black.
inline plataforma::MaquinaVirtual& abre_pantalla(std::int64_t inicio_s = UN_MARTES) {
    auto& m = instala(inicio_s);
    EXPECT_EQ(inicia_modo_grafico(), 1);
    return m;
}

inline Pixeles& pantalla() {
    return plataforma::pantalla().pixeles;
}

inline std::size_t indice(int x, int y) {
    return static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x);
}
inline std::uint8_t pixel(const Pixeles& p, int x, int y) {
    return p[indice(x, y)];
}
inline std::uint8_t pixel(int x, int y) {
    return pixel(pantalla(), x, y);
}
inline void pon(Pixeles& p, int x, int y, std::uint8_t c) {
    p[indice(x, y)] = c;
}

// Corners included.
inline void rellena(Pixeles& p, int x1, int y1, int x2, int y2, std::uint8_t c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            pon(p, x, y, c);
}

inline void contorno(Pixeles& p, int x1, int y1, int x2, int y2, std::uint8_t c) {
    for (int x = x1; x <= x2; ++x) {
        pon(p, x, y1, c);
        pon(p, x, y2, c);
    }
    for (int y = y1; y <= y2; ++y) {
        pon(p, x1, y, c);
        pon(p, x2, y, c);
    }
}

// A text as the font shows it: its glyph pixels in colour, the rest as it was.
inline void escribe(Pixeles& p, int x, int y, std::string_view texto, std::uint8_t c) {
    for (unsigned char byte : texto) {
        const plataforma::Glifo& g = plataforma::glifo(byte);
        for (int fila = 0; fila < 8; ++fila)
            for (int col = 0; col < 8; ++col)
                if (g[fila] & (0x80 >> col)) pon(p, x + col, y + fila, c);
        x += 8;
    }
}

// A busy picture with every colour but dark grey, the colour that stops the
// board's fills, so that whatever a routine leaves of it shows.
inline Pixeles mosaico() {
    Pixeles p{};
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            const auto c = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
            pon(p, x, y, c == 8 ? 3 : c);
        }
    return p;
}

// Equal pictures, or the number of differing pixels and the first few.
inline ::testing::AssertionResult iguales(const Pixeles& obtenido, const Pixeles& esperado) {
    std::ostringstream fallos;
    int diferentes = 0;
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            if (pixel(obtenido, x, y) == pixel(esperado, x, y)) continue;
            if (++diferentes <= 10)
                fallos << " (" << x << "," << y << ") es " << int(pixel(obtenido, x, y)) << " y no "
                       << int(pixel(esperado, x, y)) << ";";
        }
    if (diferentes == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diferentes << " pixeles distintos:" << fallos.str();
}

} // namespace prueba
