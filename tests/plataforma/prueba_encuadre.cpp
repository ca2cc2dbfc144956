// Where the picture sits in the window, and which picture pixel a window
// point falls on: the arithmetic behind crisp scaling and the mouse position.
#include <gtest/gtest.h>

#include <ostream>

#include "plataforma/encuadre.h"

using namespace plataforma;

namespace {

struct CasoEncuadre {
    Tamano dibujable;
    Rectangulo esperado;
};

struct CasoPunto {
    const char* que;
    Tamano ventana;
    Tamano dibujable;
    Punto en_ventana;
    Punto esperado;
};

std::ostream& operator<<(std::ostream& os, const CasoPunto& c) {
    return os << c.que;
}

} // namespace

TEST(Encuadre, WholeScaleCentredWithBars) {
    const CasoEncuadre casos[] = {
        {{640, 480}, {0, 0, 640, 480}},
        {{1000, 700}, {180, 110, 640, 480}},
        {{1280, 960}, {0, 0, 1280, 960}},
        {{1920, 1080}, {320, 60, 1280, 960}},
        {{2560, 1440}, {320, 0, 1920, 1440}},
        // Only a drawable smaller than the picture shrinks it, keeping shape.
        {{320, 240}, {0, 0, 320, 240}},
        {{400, 480}, {0, 90, 400, 300}},
    };
    for (const auto& c : casos) {
        const Rectangulo r = encuadre(c.dibujable);
        EXPECT_EQ(r.x, c.esperado.x) << c.dibujable.ancho << "x" << c.dibujable.alto;
        EXPECT_EQ(r.y, c.esperado.y) << c.dibujable.ancho << "x" << c.dibujable.alto;
        EXPECT_EQ(r.ancho, c.esperado.ancho) << c.dibujable.ancho << "x" << c.dibujable.alto;
        EXPECT_EQ(r.alto, c.esperado.alto) << c.dibujable.ancho << "x" << c.dibujable.alto;
    }
}

TEST(Encuadre, InitialScaleIsTheLargestThatFitsAndAtLeastOne) {
    EXPECT_EQ(escala_entera({1280, 1024}), 2);
    EXPECT_EQ(escala_entera({1920, 1040}), 2);
    EXPECT_EQ(escala_entera({2560, 1400}), 2);
    EXPECT_EQ(escala_entera({3840, 2110}), 4);
    EXPECT_EQ(escala_entera({600, 400}), 1);
}

class PuntoLogico : public ::testing::TestWithParam<CasoPunto> {};

TEST_P(PuntoLogico, MapsThroughTheLetterboxAndClamps) {
    const CasoPunto& c = GetParam();
    const Punto p = punto_logico(c.en_ventana, c.ventana, c.dibujable);
    EXPECT_EQ(p.x, c.esperado.x);
    EXPECT_EQ(p.y, c.esperado.y);
}

INSTANTIATE_TEST_SUITE_P(
    Escalas, PuntoLogico,
    ::testing::Values(
        CasoPunto{"scale 1, origin", {640, 480}, {640, 480}, {0, 0}, {0, 0}},
        CasoPunto{"scale 1, middle", {640, 480}, {640, 480}, {320, 240}, {320, 240}},
        CasoPunto{"scale 1, far corner", {640, 480}, {640, 480}, {639, 479}, {639, 479}},
        CasoPunto{"scale 2, both points of a pixel", {1280, 960}, {1280, 960}, {1, 1}, {0, 0}},
        CasoPunto{"scale 2, next pixel", {1280, 960}, {1280, 960}, {2, 3}, {1, 1}},
        CasoPunto{"scale 2, far corner", {1280, 960}, {1280, 960}, {1279, 959}, {639, 479}},
        CasoPunto{"1000x700, first picture point", {1000, 700}, {1000, 700}, {180, 110}, {0, 0}},
        CasoPunto{"1000x700, middle", {1000, 700}, {1000, 700}, {500, 350}, {320, 240}},
        CasoPunto{"1000x700, last picture point", {1000, 700}, {1000, 700}, {819, 589}, {639, 479}},
        CasoPunto{
            "1000x700, bar left of the picture", {1000, 700}, {1000, 700}, {179, 109}, {0, 0}},
        CasoPunto{
            "1000x700, bar right of the picture", {1000, 700}, {1000, 700}, {820, 590}, {639, 479}},
        CasoPunto{"1000x700, window corners", {1000, 700}, {1000, 700}, {999, 0}, {639, 0}},
        CasoPunto{"HiDPI 2, origin", {640, 480}, {1280, 960}, {0, 0}, {0, 0}},
        CasoPunto{"HiDPI 2, middle", {640, 480}, {1280, 960}, {320, 240}, {320, 240}},
        CasoPunto{"HiDPI 2, far corner", {640, 480}, {1280, 960}, {639, 479}, {639, 479}},
        CasoPunto{"HiDPI 2 letterboxed, first picture point",
                  {1000, 700},
                  {2000, 1400},
                  {180, 110},
                  {0, 0}},
        CasoPunto{"HiDPI 2 letterboxed, middle", {1000, 700}, {2000, 1400}, {500, 350}, {320, 240}},
        CasoPunto{
            "HiDPI 2 letterboxed, in the bar", {1000, 700}, {2000, 1400}, {179, 589}, {0, 479}},
        CasoPunto{"HiDPI 2 at pixel scale 4", {1300, 1000}, {2600, 2000}, {650, 500}, {320, 240}},
        // A captured pointer reports points outside the window.
        CasoPunto{"outside, before", {1280, 960}, {1280, 960}, {-5, -7}, {0, 0}},
        CasoPunto{"outside, after", {1280, 960}, {1280, 960}, {5000, 5000}, {639, 479}}));

TEST(PuntoLogicoDegenerado, AnEmptyWindowGivesTheOrigin) {
    const Punto p = punto_logico({10, 10}, {0, 0}, {0, 0});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}
