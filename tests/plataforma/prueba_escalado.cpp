// The picture scaled sharply to sizes that are not whole multiples: checked
// against the long way round (repeat every pixel, then average by area), for
// the properties a player sees, and against ImageMagick's -scale.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "plataforma/escalado.h"
#include "plataforma/virtual/png.h"

using namespace plataforma;

namespace plataforma {
std::ostream& operator<<(std::ostream& os, const Tamano& t) {
    return os << t.ancho << "x" << t.alto;
}
} // namespace plataforma

namespace {

// Palette colours as the window stores them, one byte a channel.
std::array<std::uint32_t, 16> colores_argb() {
    std::array<std::uint32_t, 16> c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = 0xFF000000u | PALETA[i];
    return c;
}

std::uint32_t canal(std::uint32_t color, int k) {
    return (color >> (8 * k)) & 0xFFu;
}

Pixeles imagen_al_azar(unsigned semilla) {
    std::mt19937 azar(semilla);
    Pixeles p{};
    for (auto& v : p)
        v = static_cast<std::uint8_t>(azar() % 16);
    return p;
}

// Columns (or rows) in red, green and blue by turns, on black.
Pixeles rayas(bool verticales) {
    Pixeles p{};
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            static constexpr std::uint8_t turno[] = {4, 2, 1};
            p[static_cast<std::size_t>(y * ANCHO + x)] = turno[(verticales ? x : y) % 3];
        }
    }
    return p;
}

std::vector<std::uint32_t> escala(const Pixeles& p, Tamano t, Rectangulo v) {
    std::vector<std::uint32_t> salida(static_cast<std::size_t>(v.ancho) * v.alto, 0xDEADBEEFu);
    escala_nitida(p, colores_argb(), t, v, salida.data(), v.ancho);
    return salida;
}

std::vector<std::uint32_t> escala(const Pixeles& p, Tamano t) {
    return escala(p, t, {0, 0, t.ancho, t.alto});
}

// The rule as written: each picture pixel repeated ceil(size / 640) times
// across and ceil(size / 480) times down, then the visible device pixels
// averaged by the area of the repeated picture they cover, to the nearest.
std::vector<std::uint32_t> escala_de_referencia(const Pixeles& p, Tamano t, Rectangulo v) {
    const int mx = (t.ancho + ANCHO - 1) / ANCHO;
    const int my = (t.alto + ALTO - 1) / ALTO;
    const std::int64_t largo_x = std::int64_t{ANCHO} * mx; // the repeated picture's size
    const std::int64_t largo_y = std::int64_t{ALTO} * my;
    const auto colores = colores_argb();
    std::vector<std::uint32_t> salida;
    for (int j = v.y; j < v.y + v.alto; ++j) {
        for (int i = v.x; i < v.x + v.ancho; ++i) {
            // In units of 1/size of a repeated pixel.
            const std::int64_t x0 = i * largo_x, x1 = x0 + largo_x;
            const std::int64_t y0 = j * largo_y, y1 = y0 + largo_y;
            std::int64_t suma[4] = {};
            for (std::int64_t q = y0 / t.alto; q * t.alto < y1; ++q) {
                const std::int64_t alto = std::min(y1, (q + 1) * t.alto) - std::max(y0, q * t.alto);
                for (std::int64_t r = x0 / t.ancho; r * t.ancho < x1; ++r) {
                    const std::int64_t ancho =
                        std::min(x1, (r + 1) * t.ancho) - std::max(x0, r * t.ancho);
                    const std::uint8_t indice =
                        p[static_cast<std::size_t>((q / my) * ANCHO + r / mx)];
                    for (int k = 0; k < 4; ++k)
                        suma[k] += alto * ancho * canal(colores[indice], k);
                }
            }
            const std::int64_t total = largo_x * largo_y;
            std::uint32_t color = 0;
            for (int k = 0; k < 4; ++k) {
                color |= static_cast<std::uint32_t>((2 * suma[k] + total) / (2 * total)) << (8 * k);
            }
            salida.push_back(color);
        }
    }
    return salida;
}

struct Caso {
    Tamano tamano;
    Rectangulo visible; // empty: all of it
};

std::ostream& operator<<(std::ostream& os, const Caso& c) {
    return os << c.tamano.ancho << "x" << c.tamano.alto << " from (" << c.visible.x << ", "
              << c.visible.y << ") " << c.visible.ancho << "x" << c.visible.alto;
}

Rectangulo visible_de(const Caso& c) {
    if (c.visible.ancho > 0) return c.visible;
    return {0, 0, c.tamano.ancho, c.tamano.alto};
}

class EscalaNitida : public ::testing::TestWithParam<Caso> {};

TEST_P(EscalaNitida, IsTheRepeatedPictureAveragedByArea) {
    const Caso& c = GetParam();
    const Pixeles p = imagen_al_azar(7);
    const Rectangulo v = visible_de(c);
    const auto obtenida = escala(p, c.tamano, v);
    const auto esperada = escala_de_referencia(p, c.tamano, v);
    ASSERT_EQ(obtenida.size(), esperada.size());
    for (std::size_t i = 0; i < obtenida.size(); ++i) {
        ASSERT_EQ(obtenida[i], esperada[i]) << "at (" << v.x + static_cast<int>(i) % v.ancho << ", "
                                            << v.y + static_cast<int>(i) / v.ancho << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tamanos, EscalaNitida,
    ::testing::Values(Caso{{640, 480}, {}}, Caso{{1024, 768}, {}}, Caso{{1332, 999}, {}},
                      Caso{{800, 600}, {}}, Caso{{1560, 1170}, {}}, Caso{{1280, 960}, {}},
                      // Smaller than the picture: each device pixel covers more than one.
                      Caso{{636, 477}, {}}, Caso{{320, 240}, {}}, Caso{{100, 75}, {}},
                      // Not 4:3, and one pixel over a whole scale.
                      Caso{{700, 500}, {}}, Caso{{641, 481}, {}},
                      // Only part of a large picture, as when zoomed.
                      Caso{{2880, 2160}, {1001, 733, 301, 203}},
                      Caso{{2880, 2160}, {2579, 1957, 301, 203}},
                      Caso{{6400, 4800}, {3, 5, 97, 61}},
                      Caso{{5003, 3752}, {2500, 1800, 77, 55}}));

// Sizes of at least the picture's own, where the player's guarantees hold.
class Propiedades : public ::testing::TestWithParam<Tamano> {};

// Nearest neighbour at 1.6 would make some columns two device pixels wide
// and others one: every picture column and row must weigh the same.
TEST_P(Propiedades, EveryPicturePixelWeighsTheSame) {
    const Tamano t = GetParam();
    for (const bool verticales : {true, false}) {
        // One line in white on black, at every place in turn.
        const int lineas = verticales ? ANCHO : ALTO;
        const int largo = verticales ? t.ancho : t.alto;
        for (int linea = 0; linea < lineas; linea += 7) {
            Pixeles p{};
            for (int k = 0; k < (verticales ? ALTO : ANCHO); ++k) {
                p[static_cast<std::size_t>(verticales ? k * ANCHO + linea : linea * ANCHO + k)] =
                    15;
            }
            // One device row (or column) across the line is enough.
            const Rectangulo v = verticales ? Rectangulo{0, t.alto / 2, t.ancho, 1}
                                            : Rectangulo{t.ancho / 2, 0, 1, t.alto};
            const auto salida = escala(p, t, v);
            std::uint32_t suma = 0;
            for (const auto c : salida)
                suma += canal(c, 0);
            // Each of the two edge pixels may round by half a step.
            const double peso = 255.0 * largo / lineas;
            EXPECT_NEAR(suma, peso, 1.0) << (verticales ? "column " : "row ") << linea;
        }
    }
}

TEST_P(Propiedades, ADevicePixelMixesAtMostTwoPicturePixelsEachWay) {
    const Tamano t = GetParam();
    for (const bool verticales : {true, false}) {
        const auto salida = escala(rayas(verticales), t);
        for (std::size_t i = 0; i < salida.size(); ++i) {
            const int encendidos = (canal(salida[i], 0) != 0) + (canal(salida[i], 1) != 0) +
                                   (canal(salida[i], 2) != 0);
            ASSERT_LE(encendidos, 2) << (verticales ? "columns" : "rows") << " at ("
                                     << i % static_cast<std::size_t>(t.ancho) << ", "
                                     << i / static_cast<std::size_t>(t.ancho) << ")";
        }
    }
}

TEST_P(Propiedades, InsideOnePicturePixelTheColourIsExact) {
    const Tamano t = GetParam();
    const Pixeles p = imagen_al_azar(11);
    const auto salida = escala(p, t);
    const auto colores = colores_argb();
    int exactos = 0;
    for (int j = 0; j < t.alto; ++j) {
        // The device pixel spans [j, j + 1) / f picture pixels.
        const int arriba = j * ALTO / t.alto, abajo = ((j + 1) * ALTO - 1) / t.alto;
        if (arriba != abajo) continue;
        for (int i = 0; i < t.ancho; ++i) {
            const int izquierda = i * ANCHO / t.ancho, derecha = ((i + 1) * ANCHO - 1) / t.ancho;
            if (izquierda != derecha) continue;
            ++exactos;
            ASSERT_EQ(salida[static_cast<std::size_t>(j * t.ancho + i)],
                      colores[p[static_cast<std::size_t>(arriba * ANCHO + izquierda)]])
                << "at (" << i << ", " << j << ")";
        }
    }
    // At least every picture pixel's centre from twice the size up.
    if (t.ancho >= 2 * ANCHO) {
        EXPECT_GE(exactos, ANCHO * ALTO);
    }
}

INSTANTIATE_TEST_SUITE_P(Tamanos, Propiedades,
                         ::testing::Values(Tamano{1024, 768}, Tamano{800, 600}, Tamano{1332, 999},
                                           Tamano{1560, 1170}, Tamano{1280, 960},
                                           Tamano{2880, 2160}));

TEST(EscalaNitidaVisible, WritesOnlyTheVisiblePartWhereItIsAsked) {
    const Pixeles p = imagen_al_azar(3);
    const Tamano t{1024, 768};
    const auto entera = escala(p, t);
    // The visible part lands in a larger buffer, at an offset, with a wider step.
    const Rectangulo v{301, 157, 211, 97};
    const int paso = 300, margen = 5;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(paso) * (v.alto + 2 * margen),
                                      0x12345678u);
    escala_nitida(p, colores_argb(), t, v, buffer.data() + margen * paso + margen, paso);
    for (int y = 0; y < v.alto + 2 * margen; ++y) {
        for (int x = 0; x < paso; ++x) {
            const std::uint32_t c = buffer[static_cast<std::size_t>(y * paso + x)];
            const bool dentro =
                y >= margen && y < margen + v.alto && x >= margen && x < margen + v.ancho;
            if (dentro) {
                const int ex = v.x + x - margen, ey = v.y + y - margen;
                ASSERT_EQ(c, entera[static_cast<std::size_t>(ey * t.ancho + ex)])
                    << "at (" << ex << ", " << ey << ")";
            } else {
                ASSERT_EQ(c, 0x12345678u) << "written outside, at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(EscalaNitidaVisible, NothingVisibleWritesNothing) {
    const Pixeles p = imagen_al_azar(3);
    std::uint32_t un_pixel = 0x12345678u;
    escala_nitida(p, colores_argb(), {1024, 768}, {10, 10, 0, 5}, &un_pixel, 1);
    escala_nitida(p, colores_argb(), {0, 0}, {0, 0, 0, 0}, &un_pixel, 1);
    EXPECT_EQ(un_pixel, 0x12345678u);
}

// ImageMagick's -scale mixes the stored sRGB byte values, not light: checked
// once by hand with ImageMagick 6.9.11, where a black and a white pixel
// scaled to one give 127 (a mix of light would give 188). Its ties may round
// the other way, hence one step of slack.
TEST(EscalaNitidaImageMagick, MatchesScaleTwiceThenToTheSize) {
    const std::string origen = std::string(COLORINES_DATOS) + "/pantalla_inicial.png";
    const auto p = carga_png(origen);
    ASSERT_TRUE(p.has_value());
    const auto carpeta =
        std::filesystem::temp_directory_path() / ("prueba_escalado_" + std::to_string(::getpid()));
    std::filesystem::create_directories(carpeta);
    const std::string salida = (carpeta / "e.rgb").string();
    const std::string orden =
        "convert '" + origen + "' -scale 200% -scale 1024x768! -depth 8 rgb:'" + salida + "'";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    std::ifstream f(salida, std::ios::binary);
    const std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(f)),
                                         std::istreambuf_iterator<char>());
    std::filesystem::remove_all(carpeta);
    ASSERT_EQ(rgb.size(), std::size_t{1024} * 768 * 3);

    const auto nuestra = escala(*p, {1024, 768});
    int peor = 0;
    for (std::size_t i = 0; i < nuestra.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int suya = rgb[i * 3 + static_cast<std::size_t>(k)];
            const int mia = static_cast<int>(canal(nuestra[i], 2 - k));
            peor = std::max(peor, std::abs(suya - mia));
        }
    }
    EXPECT_LE(peor, 1);
}

} // namespace
