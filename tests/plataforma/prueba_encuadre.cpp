// Where the picture sits in the window, and which picture pixel a window
// point falls on: the arithmetic behind crisp scaling and the mouse position.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "plataforma/encuadre.h"
#include "plataforma/maquina.h"

using namespace plataforma;

namespace {

// One line of the table. The line's own text goes along so that a failed check can quote the row
// it came from.
struct CasoTabla {
    Tamano area;
    double densidad = 1;
    ModoDeEscala modo = ModoDeEscala::automatico;
    Rectangulo esperado;
    std::string linea;
};

struct CasoPunto {
    ModoDeEscala modo;
    const char* que;
    Tamano ventana;
    Tamano dibujable;
    Punto en_ventana;
    Punto esperado;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the case's
// description instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CasoPunto& c) {
    return os << c.que;
}

constexpr auto E = ModoDeEscala::entera;
constexpr auto A = ModoDeEscala::automatico;

// The table the page's tests read too, so that the window and the page size
// the picture alike: area, device pixel ratio, mode, then the picture's
// rectangle.
std::vector<CasoTabla> lee_tabla() {
    // A file that can't be opened raises no error here: the loop reads nothing and the result is
    // empty. The caller that counts the rows is the one that notices.
    std::ifstream f(std::string(COLORINES_DATOS) + "/tamanos.txt");
    std::vector<CasoTabla> casos;
    std::string linea;
    while (std::getline(f, linea)) {
        if (linea.empty() || linea[0] == '#') continue;
        std::istringstream campos(linea);
        CasoTabla c;
        std::string modo;
        // The picture's size comes before its position. A row for a 1366 x 768 area would read
        // "1366 768 1 auto 1024 768 171 0".
        campos >> c.area.ancho >> c.area.alto >> c.densidad >> modo >> c.esperado.ancho >>
            c.esperado.alto >> c.esperado.x >> c.esperado.y;
        // The ASSERT macros return without a value, so they can't be used in a function that
        // returns the cases. The failure is recorded and reading goes on.
        EXPECT_TRUE(campos) << "unreadable line: " << linea;
        if (modo == "auto") {
            c.modo = ModoDeEscala::automatico;
        } else if (modo == "entera") {
            c.modo = ModoDeEscala::entera;
        } else if (modo == "llena") {
            c.modo = ModoDeEscala::llena;
        } else {
            ADD_FAILURE() << "unknown mode in: " << linea;
            continue;
        }
        c.linea = linea;
        casos.push_back(c);
    }
    return casos;
}

} // namespace

TEST(Encuadre, FollowsTheTableOfSizes) {
    const auto casos = lee_tabla();
    // Without this minimum, a missing or cut-off table would leave the loop with little or nothing
    // to check and the test would pass.
    ASSERT_GE(casos.size(), 12u);
    for (const auto& c : casos) {
        const Rectangulo r = encuadre(c.area, c.modo, c.densidad);
        EXPECT_EQ(r.ancho, c.esperado.ancho) << c.linea;
        EXPECT_EQ(r.alto, c.esperado.alto) << c.linea;
        EXPECT_EQ(r.x, c.esperado.x) << c.linea;
        EXPECT_EQ(r.y, c.esperado.y) << c.linea;
    }
}

TEST(Encuadre, KeepsTheShapeAndStaysInsideTheArea) {
    // The odd steps run through even and odd sizes alike, so both ways of sharing out the leftover
    // pixels come up. In the smallest areas no 4:3 picture of whole pixels fits, and an empty
    // rectangle meets these checks as well.
    for (int ancho = 1; ancho <= 4000; ancho += 37) {
        for (int alto = 1; alto <= 2400; alto += 29) {
            for (const auto modo :
                 {ModoDeEscala::automatico, ModoDeEscala::entera, ModoDeEscala::llena}) {
                for (const double densidad : {1.0, 1.25, 2.0, 3.0}) {
                    const Rectangulo r = encuadre({ancho, alto}, modo, densidad);
                    // The 4:3 shape is compared by cross-multiplying, which needs no rounding: for
                    // 1024 x 768, 1024 * 480 and 768 * 640 are both 491520. A picture even one
                    // pixel off the exact ratio fails.
                    ASSERT_EQ(std::int64_t{r.ancho} * ALTO, std::int64_t{r.alto} * ANCHO)
                        << ancho << "x" << alto;
                    ASSERT_GE(r.x, 0);
                    ASSERT_GE(r.y, 0);
                    ASSERT_LE(r.x + r.ancho, ancho);
                    ASSERT_LE(r.y + r.alto, alto);
                    // Centred, the odd pixel left over going right and down.
                    ASSERT_EQ(r.x, (ancho - r.ancho) / 2);
                    ASSERT_EQ(r.y, (alto - r.alto) / 2);
                }
            }
        }
    }
}

// Every device pixel of the picture clicks the picture pixel its centre lies
// in, at every size of the table: none is skipped, none is off by one.
TEST(Encuadre, EveryDevicePixelClicksThePicturePixelUnderIt) {
    for (const auto& c : lee_tabla()) {
        // Only at density 1 are window points and device pixels the same thing, which is what lets
        // the area stand for both window and drawable below.
        if (c.densidad != 1.0) continue;
        const Rectangulo r = encuadre(c.area, c.modo, 1.0);
        std::vector<int> veces(ANCHO, 0);
        for (int x = r.x; x < r.x + r.ancho; ++x) {
            // The row through the middle of the picture is enough, since only the column is
            // checked here.
            const Punto p = punto_logico({x, r.y + r.alto / 2}, c.area, c.area, c.modo);
            // The centre, x + 1/2, lies in [i, i + 1) * ancho / 640.
            const std::int64_t centro = std::int64_t{2} * (x - r.x) + 1;
            // The interval is multiplied by 2 * 640 to stay in whole numbers. With a picture 1024
            // wide, the third pixel has centro = 5 and should give column 1: 2 * 1 * 1024 = 2048
            // <= 5 * 640 = 3200 < 2 * 2 * 1024 = 4096.
            ASSERT_LE(std::int64_t{2} * p.x * r.ancho, centro * ANCHO) << c.linea << " x " << x;
            ASSERT_LT(centro * ANCHO, std::int64_t{2} * (p.x + 1) * r.ancho)
                << c.linea << " x " << x;
            // The two checks above also keep this index within 0 to 639, and a failed ASSERT
            // leaves the test before reaching it. They must stay ahead of the count.
            ++veces[static_cast<std::size_t>(p.x)];
        }
        // A picture narrower than 640 has fewer device pixels than columns, so some columns can't
        // be clicked at all.
        if (r.ancho >= ANCHO) {
            for (int i = 0; i < ANCHO; ++i)
                ASSERT_GT(veces[i], 0) << c.linea << " column " << i;
        }
    }
}

TEST(Encuadre, EmptyAreaGivesAnEmptyPicture) {
    // One side is zero and the other negative: neither may turn into a negative size.
    const Rectangulo r = encuadre({0, -5}, ModoDeEscala::automatico, 1.0);
    EXPECT_EQ(r.ancho, 0);
    EXPECT_EQ(r.alto, 0);
}

TEST(Encuadre, InitialScaleIsTheLargestThatFitsAndAtLeastOne) {
    // The tighter side decides: 2560 x 1400 would hold 4 across but only 2 down, so 2, and 3840 x
    // 2110 holds 6 across and 4 down, so 4. An area of 600 x 400 doesn't hold even one whole
    // picture and still gets 1.
    EXPECT_EQ(escala_entera({1280, 1024}), 2);
    EXPECT_EQ(escala_entera({1920, 1040}), 2);
    EXPECT_EQ(escala_entera({2560, 1400}), 2);
    EXPECT_EQ(escala_entera({3840, 2110}), 4);
    EXPECT_EQ(escala_entera({600, 400}), 1);
}

class PuntoLogico : public ::testing::TestWithParam<CasoPunto> {};

TEST_P(PuntoLogico, MapsThroughTheLetterboxAndClamps) {
    const CasoPunto& c = GetParam();
    // The point is in window units while the picture is laid out in the drawable's pixels, so both
    // sizes are passed. They differ only in the HiDPI cases.
    const Punto p = punto_logico(c.en_ventana, c.ventana, c.dibujable, c.modo);
    EXPECT_EQ(p.x, c.esperado.x);
    EXPECT_EQ(p.y, c.esperado.y);
}

// The expected points follow from where the picture lies. In 1000 x 700 at whole scale it is 640 x
// 480 at (180, 110), so x runs from 180 to 819 and a point in a bar takes the nearest edge. Each
// axis is clamped separately: (170, 5) in the fitted 1366 x 768 gives column 0 but still row 3, as
// 5.5 / 1.6 = 3.4. Pixel centres matter at 1.6: 172 is 1.5 / 1.6 = 0.9, still column 0, and 173 is
// 2.5 / 1.6 = 1.6, column 1.
INSTANTIATE_TEST_SUITE_P(
    Escalas, PuntoLogico,
    ::testing::Values(
        CasoPunto{E, "scale 1, origin", {640, 480}, {640, 480}, {0, 0}, {0, 0}},
        CasoPunto{E, "scale 1, middle", {640, 480}, {640, 480}, {320, 240}, {320, 240}},
        CasoPunto{E, "scale 1, far corner", {640, 480}, {640, 480}, {639, 479}, {639, 479}},
        CasoPunto{E, "scale 2, both points of a pixel", {1280, 960}, {1280, 960}, {1, 1}, {0, 0}},
        CasoPunto{E, "scale 2, next pixel", {1280, 960}, {1280, 960}, {2, 3}, {1, 1}},
        CasoPunto{E, "scale 2, far corner", {1280, 960}, {1280, 960}, {1279, 959}, {639, 479}},
        CasoPunto{E, "1000x700, first picture point", {1000, 700}, {1000, 700}, {180, 110}, {0, 0}},
        CasoPunto{E, "1000x700, middle", {1000, 700}, {1000, 700}, {500, 350}, {320, 240}},
        CasoPunto{
            E, "1000x700, last picture point", {1000, 700}, {1000, 700}, {819, 589}, {639, 479}},
        CasoPunto{
            E, "1000x700, bar left of the picture", {1000, 700}, {1000, 700}, {179, 109}, {0, 0}},
        CasoPunto{E,
                  "1000x700, bar right of the picture",
                  {1000, 700},
                  {1000, 700},
                  {820, 590},
                  {639, 479}},
        CasoPunto{E, "1000x700, window corners", {1000, 700}, {1000, 700}, {999, 0}, {639, 0}},
        CasoPunto{E, "HiDPI 2, origin", {640, 480}, {1280, 960}, {0, 0}, {0, 0}},
        CasoPunto{E, "HiDPI 2, middle", {640, 480}, {1280, 960}, {320, 240}, {320, 240}},
        CasoPunto{E, "HiDPI 2, far corner", {640, 480}, {1280, 960}, {639, 479}, {639, 479}},
        CasoPunto{E,
                  "HiDPI 2 letterboxed, first picture point",
                  {1000, 700},
                  {2000, 1400},
                  {180, 110},
                  {0, 0}},
        CasoPunto{
            E, "HiDPI 2 letterboxed, middle", {1000, 700}, {2000, 1400}, {500, 350}, {320, 240}},
        CasoPunto{
            E, "HiDPI 2 letterboxed, in the bar", {1000, 700}, {2000, 1400}, {179, 589}, {0, 479}},
        CasoPunto{
            E, "HiDPI 2 at pixel scale 4", {1300, 1000}, {2600, 2000}, {650, 500}, {320, 240}},
        // Fitted: 1024 x 768 at (171, 0), 1.6 device pixels a picture pixel.
        CasoPunto{
            A, "1366x768 fitted, first picture point", {1366, 768}, {1366, 768}, {171, 0}, {0, 0}},
        CasoPunto{
            A, "1366x768 fitted, still the first", {1366, 768}, {1366, 768}, {172, 1}, {0, 0}},
        CasoPunto{A, "1366x768 fitted, the second", {1366, 768}, {1366, 768}, {173, 2}, {1, 1}},
        CasoPunto{A, "1366x768 fitted, middle", {1366, 768}, {1366, 768}, {683, 384}, {320, 240}},
        CasoPunto{A, "1366x768 fitted, last", {1366, 768}, {1366, 768}, {1194, 767}, {639, 479}},
        CasoPunto{A, "1366x768 fitted, left bar", {1366, 768}, {1366, 768}, {170, 5}, {0, 3}},
        CasoPunto{A, "1366x768 fitted, right bar", {1366, 768}, {1366, 768}, {1195, 5}, {639, 3}},
        CasoPunto{E, "1366x768 whole, first", {1366, 768}, {1366, 768}, {363, 144}, {0, 0}},
        CasoPunto{ModoDeEscala::llena,
                  "1920x1080 filled, middle",
                  {1920, 1080},
                  {1920, 1080},
                  {960, 540},
                  {320, 240}},
        // 1920 x 1440 at (406, 48) in a drawable of 2732 x 1536.
        CasoPunto{
            A, "HiDPI 2 at 1366x768, middle", {1366, 768}, {2732, 1536}, {683, 384}, {320, 240}},
        CasoPunto{A, "HiDPI 2 at 1366x768, first", {1366, 768}, {2732, 1536}, {203, 24}, {0, 0}},
        CasoPunto{
            A, "HiDPI 2 at 1366x768, last", {1366, 768}, {2732, 1536}, {1162, 743}, {639, 479}},
        // A captured pointer reports points outside the window.
        CasoPunto{E, "outside, before", {1280, 960}, {1280, 960}, {-5, -7}, {0, 0}},
        CasoPunto{E, "outside, after", {1280, 960}, {1280, 960}, {5000, 5000}, {639, 479}}));

// With no picture there is no last pixel to clamp to and no scale to divide by, so the result is
// fixed at (0, 0) whatever the point.
TEST(PuntoLogicoDegenerado, AnEmptyWindowGivesTheOrigin) {
    const Punto p = punto_logico({10, 10}, {0, 0}, {0, 0}, ModoDeEscala::automatico);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}
