/*
 * Draws on an in-memory screen and checks the pixels that result, from opening the display through
 * shapes, fills and text to clipping at the edges. A typical test picks a colour, calls one
 * drawing operation and then compares the pixel array with a literal list, a count or an image
 * worked out by a slower reference routine. Lines, fills and text have such references here, while
 * circles are checked by their distance from the centre. The screen, the current colours and the
 * last error code are shared global state, so the fixture installs a new virtual machine and opens
 * the screen before each of its tests. Loops that reuse the screen clear it or account for what is
 * already there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/fuente8x8.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

using namespace plataforma;

namespace {

using Punto = std::pair<int, int>;

class Graficos : public ::testing::Test {
  protected:
    // The machine has to be installed before initgraph, which looks for its screen there. Reading
    // graphresult also clears the stored code, so a test starts with no pending error. A failed
    // assertion here keeps the test body from running on a closed screen.
    void SetUp() override {
        MaquinaVirtual::instala();
        int driver = DETECCION_AUTOMATICA, modo = 0;
        initgraph(&driver, &modo, "");
        ASSERT_EQ(graphresult(), RESULTADO_CORRECTO);
    }

    static Pixeles& px() { return pantalla().pixeles; }
    // Rows lie one after another, so pixel (x, y) is at y * ANCHO + x. There is no bounds check: x
    // = ANCHO would land on the first pixel of the next row. The reference lets tests plant pixels
    // without going through a drawing call.
    static std::uint8_t& en(int x, int y) { return px()[static_cast<std::size_t>(y) * ANCHO + x]; }

    static int cuenta(int color) {
        int n = 0;
        for (auto p : px())
            n += p == color;
        return n;
    }

    // The pixels of colour c, in row-major order.
    static std::vector<Punto> puntos_de(int c) {
        // The row by row scan gives the same order that ordena produces, so the two lists can be
        // compared directly.
        std::vector<Punto> v;
        for (int y = 0; y < ALTO; ++y)
            for (int x = 0; x < ANCHO; ++x)
                if (en(x, y) == c) v.emplace_back(x, y);
        return v;
    }

    // Pairs compare by x first by default, hence the comparison by row and then column. Repeated
    // points are dropped because a pixel drawn twice still shows up once on the screen; unique
    // needs the sort before it, as it removes neighbouring duplicates alone.
    static std::vector<Punto> ordena(std::vector<Punto> v) {
        std::sort(v.begin(), v.end(), [](Punto a, Punto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }

    // Points are filtered after the whole figure has been computed, so clipping cannot alter the
    // path of what remains.
    static std::vector<Punto> solo_visibles(const std::vector<Punto>& v) {
        std::vector<Punto> r;
        for (auto [x, y] : v)
            if (x >= 0 && x < ANCHO && y >= 0 && y < ALTO) r.emplace_back(x, y);
        return ordena(r);
    }
};

// ---------------------------------------------------------------------------
// Opening the screen and the error texts.

TEST_F(Graficos, InitgraphAbreLaPantallaEnNegroYDevuelveElModo) {
    MaquinaVirtual::instala();
    // The fill with 9 and the mode of -1 are values that initgraph must replace; without them, a
    // call that left both alone could pass the checks for black and for a valid mode.
    px().fill(9);
    int driver = DETECCION_AUTOMATICA, modo = -1;
    initgraph(&driver, &modo, "");
    EXPECT_EQ(graphresult(), RESULTADO_CORRECTO);
    EXPECT_TRUE(pantalla().abierta);
    EXPECT_TRUE(pantalla().cambiada);
    EXPECT_EQ(cuenta(0), ANCHO * ALTO);
    EXPECT_GT(driver, 0);
    EXPECT_GE(modo, 0);
}

TEST(GraficosSinPantalla, InitgraphFallaConHardwareNoDetectado) {
    MaquinaVirtual::instala(MaquinaVirtual::Configuracion{.con_pantalla = false});
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    EXPECT_FALSE(pantalla().abierta);
    EXPECT_EQ(driver, SIN_PANTALLA);
    // The code is kept in a variable because reading it resets it, and it is needed twice.
    const int codigo = graphresult();
    EXPECT_EQ(codigo, SIN_PANTALLA);
    EXPECT_STREQ(grapherrormsg(codigo), "Graphics hardware not detected");
    // Reading the code clears it.
    EXPECT_EQ(graphresult(), RESULTADO_CORRECTO);
}

TEST(GraficosTextos, GrapherrormsgDaElTextoDeCadaCodigo) {
    const struct {
        int codigo;
        const char* texto;
    } casos[] = {
        {RESULTADO_CORRECTO, "No error"},
        {SIN_PANTALLA, "Graphics hardware not detected"},
        {FALTA_EL_CONTROLADOR, "Device driver file not found (PANTALLA.CTL)"},
        {CONTROLADOR_NO_VALIDO, "Invalid device driver file (PANTALLA.CTL)"},
        {SIN_MEMORIA_PARA_EL_CONTROLADOR, "Not enough memory to load driver"},
        {MODO_NO_VALIDO, "Invalid graphics mode for selected driver"},
        {ERROR_DE_ENTRADA_SALIDA, "Graphics I/O error"},
        {-7, "Graphics error (-7)"},
        {42, "Graphics error (42)"},
    };
    // The last two codes, -7 and 42, have no text of their own and get the general message with
    // the number in it, negative sign included.
    for (const auto& c : casos)
        EXPECT_STREQ(grapherrormsg(c.codigo), c.texto) << c.codigo;
}

TEST_F(Graficos, ColoresInicialesBlancosYTomadosModulo16) {
    // No colour has been set yet, so the outline and the bar show the initial ones. Pixel (11, 11)
    // is the hollow middle of the rectangle.
    rectangle(10, 10, 12, 12);
    bar(20, 20, 21, 21);
    EXPECT_EQ(getpixel(10, 10), 15);
    EXPECT_EQ(getpixel(11, 11), 0);
    EXPECT_EQ(getpixel(21, 21), 15);

    // Colours wrap modulo 16: 18 becomes 2, 20 becomes 4 and 24 becomes 8. The border given to
    // floodfill must wrap as well, since a search for 24 would not find the outline drawn in 8 and
    // the fill would spill out to (39, 39).
    setcolor(18);
    setfillstyle(RELLENO_SOLIDO, 20);
    line(30, 30, 30, 30);
    bar(31, 30, 31, 30);
    setcolor(24);
    rectangle(40, 40, 44, 44);
    floodfill(42, 42, 24);
    EXPECT_EQ(getpixel(30, 30), 2);
    EXPECT_EQ(getpixel(31, 30), 4);
    EXPECT_EQ(getpixel(40, 40), 8);
    EXPECT_EQ(getpixel(42, 42), 4);
    EXPECT_EQ(getpixel(39, 39), 0);
}

// The operations run in order on one screen. By the time the text is drawn the fill has turned its
// surroundings white, so white letters alter no pixel there, and the flag is still expected: it
// records that something was drawn, not that a value differs.
TEST_F(Graficos, TodaOperacionDeDibujoMarcaLaPantallaCambiada) {
    const std::function<void()> operaciones[] = {
        [] { cleardevice(); },          [] { rectangle(1, 1, 5, 5); },
        [] { bar(1, 1, 5, 5); },        [] { circle(50, 50, 5); },
        [] { line(1, 1, 9, 3); },       [] { floodfill(300, 300, 15); },
        [] { outtextxy(10, 10, "A"); },
    };
    for (const auto& op : operaciones) {
        pantalla().cambiada = false;
        op();
        EXPECT_TRUE(pantalla().cambiada);
    }
}

TEST_F(Graficos, CleardeviceDejaTodoEnNegro) {
    px().fill(7);
    cleardevice();
    EXPECT_EQ(cuenta(0), ANCHO * ALTO);
}

TEST_F(Graficos, GetpixelFueraDeLaPantallaEsCero) {
    // With the screen full of 5, a missing bounds check shows up: (ANCHO, 0) would read the pixel
    // at (0, 1) and give 5 instead of 0. The last check makes sure the bottom right corner still
    // counts as inside.
    px().fill(5);
    for (auto [x, y] :
         {Punto{-1, 0}, Punto{0, -1}, Punto{ANCHO, 0}, Punto{0, ALTO}, Punto{-32768, 32767}}) {
        EXPECT_EQ(getpixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(getpixel(ANCHO - 1, ALTO - 1), 5);
}

// ---------------------------------------------------------------------------
// Rectangles and bars.

struct Caja {
    int x1, y1, x2, y2;
};

// The same box given from each of its four corners.
const Caja CAJAS[] = {
    {100, 100, 120, 120}, {120, 120, 100, 100}, {120, 100, 100, 120}, {100, 120, 120, 100}};

TEST_F(Graficos, RectanguloPasaPorLasCuatroEsquinasEnCualquierOrden) {
    for (const Caja& c : CAJAS) {
        cleardevice();
        setcolor(8);
        rectangle(c.x1, c.y1, c.x2, c.y2);
        for (auto [x, y] : {Punto{100, 100}, Punto{120, 100}, Punto{100, 120}, Punto{120, 120},
                            Punto{110, 100}, Punto{100, 110}, Punto{120, 110}, Punto{110, 120}})
            EXPECT_EQ(getpixel(x, y), 8) << x << "," << y;
        for (auto [x, y] : {Punto{99, 100}, Punto{121, 120}, Punto{100, 99}, Punto{120, 121},
                            Punto{101, 101}, Punto{119, 119}})
            EXPECT_EQ(getpixel(x, y), 0) << x << "," << y;
        // Each side has 21 pixels and the four corners are shared, so the outline is 4 * 21 - 4 =
        // 80 pixels.
        EXPECT_EQ(cuenta(8), 4 * 20);
    }
}

// Both ends are included, so equal corners give one pixel, x from 20 to 25 gives six and y from 5
// to 9 gives five. The screen is not cleared in between and the counts add up.
TEST_F(Graficos, RectanguloDegenerado) {
    setcolor(3);
    rectangle(10, 10, 10, 10);
    EXPECT_EQ(cuenta(3), 1);
    rectangle(20, 5, 25, 5);
    EXPECT_EQ(cuenta(3), 1 + 6);
    rectangle(30, 5, 30, 9);
    EXPECT_EQ(cuenta(3), 1 + 6 + 5);
}

TEST_F(Graficos, BarrasRellenanConEsquinasYSinContorno) {
    for (const Caja& c : CAJAS) {
        cleardevice();
        // The drawing colour differs from the fill colour so that an outline would be noticed: the
        // count of 2 has to stay at zero. Both edges belong to the bar, which makes it 21 by 21.
        setcolor(2);
        setfillstyle(RELLENO_SOLIDO, 7);
        bar(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(cuenta(7), 21 * 21);
        EXPECT_EQ(cuenta(2), 0);
        for (auto [x, y] : {Punto{100, 100}, Punto{120, 100}, Punto{100, 120}, Punto{120, 120}})
            EXPECT_EQ(getpixel(x, y), 7);
        EXPECT_EQ(getpixel(99, 100), 0);
        EXPECT_EQ(getpixel(121, 120), 0);
    }
}

// ---------------------------------------------------------------------------
// Lines.

// The incremental form of Bresenham's line, to compare with.
std::vector<Punto> bresenham(long long x1, long long y1, long long x2, long long y2) {
    std::vector<Punto> v;
    const long long dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
    const long long sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    // The longer axis advances one pixel per step and the shorter one follows when the error term
    // says so. From here on a and sa belong to the long axis, b and sb to the short one, and the
    // points are swapped back when they are stored.
    const bool tumbada = dx >= dy;
    const long long largo = tumbada ? dx : dy, corto = tumbada ? dy : dx;
    long long a = tumbada ? x1 : y1, b = tumbada ? y1 : x1;
    const long long sa = tumbada ? sx : sy, sb = tumbada ? sy : sx;
    // Twice the distance from the midpoint, kept whole to avoid fractions. For (0, 0) to (5, 2) it
    // starts at 4 - 5 = -1 and reads 3 at the second point, so b moves before the third; then -3,
    // 1, -5 and -1 follow, giving short axis values 0, 0, 1, 1, 2, 2.
    long long d = 2 * corto - largo;
    for (long long i = 0; i <= largo; ++i) {
        if (tumbada)
            v.emplace_back(static_cast<int>(a), static_cast<int>(b));
        else
            v.emplace_back(static_cast<int>(b), static_cast<int>(a));
        // The comparison is strict, so an exact half leaves b where it is. This decides which way
        // ties round, and the special cases further down depend on it.
        if (d > 0) {
            b += sb;
            d -= 2 * largo;
        }
        d += 2 * corto;
        a += sa;
    }
    return v;
}

TEST_F(Graficos, LineaEnLosOchoOctantes) {
    // Five steps along, two across: the shorter axis moves at steps 2 and 4.
    const std::vector<Punto> base = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    // Two signs and the swap of axes make the eight octants. With sx = -1, sy = 1 and the steep
    // form, the base point (5, 2) becomes (198, 205), which is the last one in the list and so the
    // end of the line.
    for (int sx : {1, -1}) {
        for (int sy : {1, -1}) {
            for (bool empinada : {false, true}) {
                cleardevice();
                setcolor(14);
                std::vector<Punto> esperado;
                for (auto [a, b] : base)
                    esperado.emplace_back(empinada ? Punto{200 + sx * b, 200 + sy * a}
                                                   : Punto{200 + sx * a, 200 + sy * b});
                const Punto fin = esperado.back();
                line(200, 200, fin.first, fin.second);
                EXPECT_EQ(puntos_de(14), ordena(esperado))
                    << "hacia " << fin.first << "," << fin.second;
            }
        }
    }
}

TEST_F(Graficos, LineasEspeciales) {
    const struct {
        int x1, y1, x2, y2;
        std::vector<Punto> pixeles;
    } casos[] = {
        {50, 50, 50, 50, {{50, 50}}},
        {10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {7, 9, 7, 6, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {3, 3, 6, 6, {{3, 3}, {4, 4}, {5, 5}, {6, 6}}},
        {6, 3, 3, 6, {{6, 3}, {5, 4}, {4, 5}, {3, 6}}},
        {215, 34, 216, 33, {{216, 33}, {215, 34}}},
        {221, 50, 223, 50, {{221, 50}, {222, 50}, {223, 50}}},
        // Half a pixel across rounds back towards the first point.
        {10, 10, 12, 11, {{10, 10}, {11, 10}, {12, 11}}},
        {12, 11, 10, 10, {{12, 11}, {11, 11}, {10, 10}}},
    };
    // The last two cases join the same two points in opposite directions and differ in the middle
    // pixel, (11, 10) against (11, 11). A line routine therefore cannot swap its end points for
    // convenience without changing what it draws.
    for (const auto& c : casos) {
        cleardevice();
        setcolor(1);
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(puntos_de(1), ordena(c.pixeles))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Graficos, LineaUnPixelPorPasoYAmbosExtremos) {
    // The fixed seed repeats the same lines on every run with a given standard library, so a
    // failure can be reproduced. The distributions themselves may differ between libraries.
    std::mt19937 azar(7);
    std::uniform_int_distribution<int> x(0, ANCHO - 1), y(0, ALTO - 1);
    for (int n = 0; n < 200; ++n) {
        const int x1 = x(azar), y1 = y(azar), x2 = x(azar), y2 = y(azar);
        cleardevice();
        setcolor(12);
        line(x1, y1, x2, y2);
        const auto pixeles = puntos_de(12);
        ASSERT_EQ(pixeles, ordena(bresenham(x1, y1, x2, y2)));
        // One pixel per step of the longer axis: from (0, 0) to (5, 2) there are 5 + 1 = 6. A gap
        // or a doubled step changes the number.
        EXPECT_EQ(static_cast<int>(pixeles.size()),
                  std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1);
        EXPECT_EQ(getpixel(x1, y1), 12);
        EXPECT_EQ(getpixel(x2, y2), 12);
    }
}

// ---------------------------------------------------------------------------
// Circles.

TEST_F(Graficos, CirculoConPuntosCardinalesEnElRadioYCerrado) {
    // The pixels just outside and just inside the cardinal points must stay black, so the outline
    // is one pixel thick there. The fill that follows depends on the outline being closed, as one
    // gap would let it reach the rest of the screen.
    for (int r : {25, 30}) {
        cleardevice();
        setcolor(9);
        circle(200, 50, r);
        for (auto [x, y] :
             {Punto{200 + r, 50}, Punto{200 - r, 50}, Punto{200, 50 + r}, Punto{200, 50 - r}})
            EXPECT_EQ(getpixel(x, y), 9) << "r " << r << " en " << x << "," << y;
        for (auto [x, y] : {Punto{201 + r, 50}, Punto{199 - r, 50}, Punto{200, 51 + r},
                            Punto{200, 49 - r}, Punto{199 + r, 50}, Punto{200, 51 - r}})
            EXPECT_EQ(getpixel(x, y), 0) << "r " << r << " en " << x << "," << y;
        // Every point lies on the circle, to within half a pixel.
        for (auto [x, y] : puntos_de(9))
            EXPECT_NEAR(std::hypot(x - 200, y - 50), r, 0.5) << x << "," << y;

        // A fill from the centre stays inside.
        setfillstyle(RELLENO_SOLIDO, 1);
        floodfill(200, 50, 9);
        // Changed outside, and left unfilled inside.
        int fuera = 0, dentro = 0;
        for (int y = 0; y < ALTO; ++y) {
            for (int x = 0; x < ANCHO; ++x) {
                const double d = std::hypot(x - 200, y - 50);
                // The outline lies within half a pixel of r, so a margin of one pixel on both
                // sides leaves it out of the two counts.
                if (d > r + 1) fuera += getpixel(x, y) != 0;
                if (d < r - 1) dentro += getpixel(x, y) != 1;
            }
        }
        EXPECT_EQ(fuera, 0) << "r " << r;
        EXPECT_EQ(dentro, 0) << "r " << r;
    }
}

TEST_F(Graficos, CoronaDelRelojQuedaAzulEntreLosDosCirculos) {
    // The order matters. The large disc is filled with 1 first, then the small circle is drawn
    // over it and its inside repainted with 12. The second fill has to pass over colour 1 and stop
    // at colour 9, leaving the ring between the circles as it was.
    setcolor(9);
    circle(200, 50, 30);
    setfillstyle(RELLENO_SOLIDO, 1);
    floodfill(200, 50, 9);
    circle(200, 50, 25);
    setfillstyle(RELLENO_SOLIDO, 12);
    floodfill(200, 50, 9);
    for (int grados = 0; grados < 360; grados += 5) {
        const double a = grados * 3.14159 / 180;
        // The radius 27.5 is halfway between 25 and 30. The conversion to int moves the point by
        // less than 1.42 pixels, so the sample stays between 26 and 29 and cannot touch either
        // outline.
        const int xa = static_cast<int>(200 + 27.5 * std::cos(a));
        const int ya = static_cast<int>(50 - 27.5 * std::sin(a));
        EXPECT_EQ(getpixel(xa, ya), 1) << grados;
        const int xc = static_cast<int>(200 + 20 * std::cos(a));
        const int yc = static_cast<int>(50 - 20 * std::sin(a));
        EXPECT_EQ(getpixel(xc, yc), 12) << grados;
    }
    EXPECT_EQ(getpixel(200 + 32, 50), 0);
    EXPECT_EQ(getpixel(0, 0), 0);
}

// Radius 0 draws the centre and a negative radius draws nothing, which is why the count is still 1
// after the second circle.
TEST_F(Graficos, CirculoDeRadioCeroYNegativo) {
    setcolor(4);
    circle(10, 10, 0);
    EXPECT_EQ(puntos_de(4), (std::vector<Punto>{{10, 10}}));
    circle(50, 50, -3);
    EXPECT_EQ(cuenta(4), 1);
}

// ---------------------------------------------------------------------------
// Flood fill.

// The plain definition, one pixel at a time, to compare with.
void rellena_despacio(Pixeles& p, int x0, int y0, int borde, int color) {
    // A start outside the screen fills nothing.
    if (x0 < 0 || x0 >= ANCHO || y0 < 0 || y0 >= ALTO) return;
    // Visited pixels are marked apart from the image, so pixels that already hold the fill colour
    // are crossed like others. An explicit stack takes the place of recursion, which could go as
    // deep as the number of pixels on the screen.
    std::vector<bool> visto(p.size());
    std::vector<Punto> pila = {{x0, y0}};
    while (!pila.empty()) {
        // The coordinates are copied out, since pop_back destroys the element they come from.
        auto [x, y] = pila.back();
        pila.pop_back();
        // Neighbours are pushed unchecked and tested here, before the index is computed. A pixel
        // can be pushed by several neighbours; the mark throws out the repeats and lets the loop
        // end.
        if (x < 0 || x >= ANCHO || y < 0 || y >= ALTO) continue;
        const std::size_t i = static_cast<std::size_t>(y) * ANCHO + x;
        if (visto[i] || p[i] == borde) continue;
        visto[i] = true;
        // Four neighbours and no diagonals, so an outline whose pixels touch just at their corners
        // still holds the fill.
        pila.insert(pila.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    // Painting waits until the search is over, so the border test sees the original image even
    // when the fill and border colours are the same.
    for (std::size_t i = 0; i < p.size(); ++i)
        if (visto[i]) p[i] = static_cast<std::uint8_t>(color);
}

TEST_F(Graficos, RellenoDeCasillaConVariosColoresParaEnSuContorno) {
    setcolor(8);
    rectangle(100, 100, 120, 120);
    rectangle(120, 100, 140, 120); // a neighbour sharing the right edge
    setfillstyle(RELLENO_SOLIDO, 5);
    floodfill(130, 110, 8);
    // Inside: the fill colour itself right across the cell, other colours,
    // and single pixels next to the outline.
    for (int x = 101; x < 120; ++x)
        en(x, 105) = 4;
    for (int y = 101; y < 120; ++y)
        en(112, y) = 4;
    for (int i = 0; i < 19; ++i)
        en(101 + i, 101 + i) = 2;
    en(101, 119) = 14;
    en(119, 101) = 0;
    // The start already has the fill colour, and so do a full row and a full column of the cell. A
    // fill that took its own colour as a sign of finished work would stop at once or be shut in
    // one quarter.
    en(110, 110) = 4;
    // The copy is taken after the neighbour and the planted pixels are in place, so differences
    // outside the cell can come from the second fill alone.
    const Pixeles antes = px();

    setfillstyle(RELLENO_SOLIDO, 4);
    floodfill(110, 110, 8);
    for (int y = 100; y <= 120; ++y) {
        for (int x = 100; x <= 120; ++x) {
            const bool borde = x == 100 || x == 120 || y == 100 || y == 120;
            EXPECT_EQ(getpixel(x, y), borde ? 8 : 4) << x << "," << y;
        }
    }
    int cambiados_fuera = 0;
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x)
            if (x < 101 || x > 119 || y < 101 || y > 119)
                cambiados_fuera += px()[static_cast<std::size_t>(y) * ANCHO + x] !=
                                   antes[static_cast<std::size_t>(y) * ANCHO + x];
    EXPECT_EQ(cambiados_fuera, 0);
}

TEST_F(Graficos, RellenoSobreElColorDelBordeNoHaceNada) {
    setcolor(8);
    rectangle(100, 100, 120, 120);
    const Pixeles antes = px();
    setfillstyle(RELLENO_SOLIDO, 3);
    // The first start is on the left side of the outline and the other three lie just off the
    // screen. In all four cases the image must stay identical.
    floodfill(100, 110, 8);
    floodfill(-1, 5, 8);
    floodfill(ANCHO, 5, 8);
    floodfill(5, ALTO, 8);
    EXPECT_EQ(px(), antes);
}

TEST_F(Graficos, RellenoDeTodaLaPantalla) {
    // Already in the fill colour, or not: the whole screen either way.
    for (int color : {0, 7}) {
        // Colour 15 is nowhere on the screen, so nothing but the screen edges limits the fill. It
        // has to cross the stray pixels 3 and 5 in opposite corners, and with colour 0 those two
        // are the only ones that change.
        cleardevice();
        en(0, 0) = 3;
        en(639, 479) = 5;
        setfillstyle(RELLENO_SOLIDO, color);
        floodfill(320, 240, 15);
        EXPECT_EQ(cuenta(color), ANCHO * ALTO);
    }
}

TEST_F(Graficos, RellenoConElColorDelBorde) {
    setcolor(8);
    rectangle(100, 100, 120, 120);
    // The diagonal splits the square in two. Its pixels touch at the corners, which is enough to
    // stop the fill: (118, 101) next to it is painted and (119, 119) beyond it is not. As painted
    // pixels take the border colour, the fill must not be cut short by its own work.
    line(100, 120, 120, 100);
    setfillstyle(RELLENO_SOLIDO, 8);
    floodfill(105, 105, 8);
    EXPECT_EQ(getpixel(101, 101), 8);
    EXPECT_EQ(getpixel(118, 101), 8);
    EXPECT_EQ(getpixel(119, 119), 0);
    EXPECT_EQ(getpixel(99, 99), 0);
}

// The most runs a fill can meet: a comb of one-pixel teeth, every other
// column a wall, all joined along the top row, each tooth its own run in
// every row. It must not overflow anything.
TEST_F(Graficos, RellenoDeUnPeineQueLlenaTodaLaPantalla) {
    setcolor(15);
    for (int x = 1; x < ANCHO; x += 2)
        line(x, 1, x, ALTO - 1);
    Pixeles esperado = px();
    // The start is at the foot of the first open column, so the fill must climb to the top row to
    // reach the others.
    rellena_despacio(esperado, 0, ALTO - 1, 15, 6);
    setfillstyle(RELLENO_SOLIDO, 6);
    floodfill(0, ALTO - 1, 15);
    EXPECT_EQ(px(), esperado);
    // The open columns make up half the screen, 320 * 480 = 153600 pixels, and the top row adds
    // the 320 pixels above the walls.
    EXPECT_EQ(cuenta(6), ANCHO * ALTO / 2 + ANCHO / 2);
}

// Nested rings opened at alternate corners: the fill has to wind its way in,
// turning back on itself at every ring.
TEST_F(Graficos, RellenoDeAnillosAnidados) {
    // Rings are four pixels apart, leaving corridors three pixels wide. Drawing two pixels of an
    // outline in black opens it, at the top left for odd k and at the bottom right for even k.
    for (int k = 0; 4 * k < ALTO / 2 - 4; ++k) {
        const int x1 = 4 * k, y1 = 4 * k, x2 = ANCHO - 1 - 4 * k, y2 = ALTO - 1 - 4 * k;
        setcolor(2);
        rectangle(x1, y1, x2, y2);
        setcolor(0);
        if (k % 2)
            line(x1 + 1, y1, x1 + 2, y1);
        else
            line(x2 - 2, y2, x2 - 1, y2);
    }
    Pixeles esperado = px();
    rellena_despacio(esperado, 2, ALTO / 2, 2, 11);
    // Guards the test itself: if the rings were closed, both fills could agree on a single
    // corridor and prove little.
    ASSERT_GT(std::count(esperado.begin(), esperado.end(), 11), ANCHO * ALTO / 2);
    setfillstyle(RELLENO_SOLIDO, 11);
    // Ring 0 is at x = 0 and ring 1 at x = 4, so x = 2 is in the outermost corridor.
    floodfill(2, ALTO / 2, 2);
    EXPECT_EQ(px(), esperado);
}

// Random scenes of outlines, strokes and noise in a few colours, with the
// fill colour sometimes the border's, sometimes already on the screen.
TEST_F(Graficos, RellenoComoLaDefinicionEnEscenasAlAzar) {
    std::mt19937 azar(2024);
    // Positions reach 20 pixels past the edges so that shapes get clipped. Having four colours
    // makes it common for border, fill and scene to coincide, which is where fills tend to go
    // wrong.
    std::uniform_int_distribution<int> x(-20, ANCHO + 20), y(-20, ALTO + 20), color(0, 3),
        tam(0, 120);
    for (int escena = 0; escena < 60; ++escena) {
        cleardevice();
        const int figuras = 10 + escena * 3;
        for (int f = 0; f < figuras; ++f) {
            setcolor(color(azar));
            setfillstyle(RELLENO_SOLIDO, color(azar));
            const int a = x(azar), b = y(azar), t = tam(azar);
            switch (f % 5) {
            case 0:
                rectangle(a, b, a + t, b + tam(azar));
                break;
            case 1:
                circle(a, b, t);
                break;
            case 2:
                line(a, b, x(azar), y(azar));
                break;
            case 3:
                // Bars are at most 16 pixels wide, so they do not wipe out the rest of the scene.
                bar(a, b, a + t / 8, b + t / 8);
                break;
            default:
                for (int i = 0; i < 200; ++i)
                    en(std::uniform_int_distribution<int>(0, ANCHO - 1)(azar),
                       std::uniform_int_distribution<int>(0, ALTO - 1)(azar)) =
                        static_cast<std::uint8_t>(color(azar));
            }
        }
        const int sx = std::uniform_int_distribution<int>(0, ANCHO - 1)(azar);
        const int sy = std::uniform_int_distribution<int>(0, ALTO - 1)(azar);
        const int borde = color(azar), relleno = color(azar);
        // The reference works on a copy of the finished scene, taken before the real fill changes
        // the screen. The assertion stops at the first mismatch and prints the start and both
        // colours.
        Pixeles esperado = px();
        rellena_despacio(esperado, sx, sy, borde, relleno);
        setfillstyle(RELLENO_SOLIDO, relleno);
        floodfill(sx, sy, borde);
        ASSERT_EQ(px(), esperado) << "escena " << escena << " semilla " << sx << "," << sy
                                  << " borde " << borde << " relleno " << relleno;
    }
}

// ---------------------------------------------------------------------------
// Text.

// What a text should leave: glyph pixels in colour c, all others as before.
Pixeles texto_esperado(const Pixeles& antes, int x, int y, const std::string& s, int c) {
    Pixeles p = antes;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Glifo& g = glifo(static_cast<std::uint8_t>(s[i]));
        for (int fila = 0; fila < 8; ++fila)
            for (int col = 0; col < 8; ++col) {
                const long long px = x + 8LL * static_cast<long long>(i) + col, py = y + fila;
                // The high bit is the leftmost column: column 0 tests 0x80 and column 7 tests
                // 0x01. Clipping is decided pixel by pixel, so a glyph cut by an edge keeps its
                // visible part.
                if ((g[static_cast<std::size_t>(fila)] & (0x80 >> col)) && px >= 0 && px < ANCHO &&
                    py >= 0 && py < ALTO)
                    p[static_cast<std::size_t>(py) * ANCHO + static_cast<std::size_t>(px)] =
                        static_cast<std::uint8_t>(c);
            }
    }
    return p;
}

// The literal is split because a hexadecimal escape takes in every hex digit that follows. Joined
// up, the D and the e of the next word would become part of the \xA8 escape.
const std::string ETIQUETA = "N\xA7 BOMBAS= 10 \xA8"
                             "Desea volver a jugar?(S/N)";

TEST_F(Graficos, TextoNegroSobreGrisDejaElGrisEntreLosTrazos) {
    setfillstyle(RELLENO_SOLIDO, 7);
    bar(60, 405, 610, 440);
    // The copy holds the grey bar, so a glyph that painted its background would differ from the
    // expected image.
    const Pixeles antes = px();
    setcolor(0);
    outtextxy(70, 410, ETIQUETA.c_str());
    EXPECT_EQ(px(), texto_esperado(antes, 70, 410, ETIQUETA, 0));
}

// Text leaves its background alone, so writing the same string again in black at the same place
// touches exactly the same pixels and erases it.
TEST_F(Graficos, TextoEnNegroSobreElMismoTextoNoDejaRastro) {
    setcolor(2);
    outtextxy(290, 45, ETIQUETA.c_str());
    setcolor(0);
    outtextxy(290, 45, ETIQUETA.c_str());
    EXPECT_EQ(cuenta(0), ANCHO * ALTO);
}

TEST_F(Graficos, TextoRecortadoEnLosCuatroBordes) {
    // Code 0 is left out because it would end the C string. The other 255 characters are 2040
    // pixels wide, more than the screen, so a text that starts on the screen also runs off its
    // right edge.
    const std::string todos = [] {
        std::string s;
        for (int c = 1; c < 256; ++c)
            s += static_cast<char>(c);
        return s;
    }();
    for (auto [x, y] : {Punto{-4, 100}, Punto{-8 * 300, 100}, Punto{630, 100}, Punto{100, -4},
                        Punto{100, 476}, Punto{-3, -5}, Punto{636, 477}, Punto{100, 32000},
                        Punto{-32768, -32768}, Punto{32767, 0}}) {
        setfillstyle(RELLENO_SOLIDO, 7);
        bar(0, 0, ANCHO - 1, ALTO - 1);
        const Pixeles antes = px();
        setcolor(1);
        outtextxy(x, y, todos.c_str());
        EXPECT_EQ(px(), texto_esperado(antes, x, y, todos, 1)) << x << "," << y;
    }
    // Empty and null texts have no expected image; the test asks that the calls return.
    outtextxy(10, 10, "");
    outtextxy(10, 10, nullptr);
}

// ---------------------------------------------------------------------------
// Clipping: whatever the arguments, only on-screen pixels change.

TEST_F(Graficos, LineasRecortadasComoSiLaPantallaFueraInfinita) {
    const struct {
        int x1, y1, x2, y2;
    } casos[] = {
        {-1000, -1000, 2000, 3000},
        {-5, 10, 700, 15},
        {630, -40, 645, 500},
        {-32768, -32768, 32767, 32767},
        {32767, -32768, -32768, 32767},
        {-50, 240, -10, 240},
        {0, -1, 639, -1},
        {640, 0, 640, 479},
        {-1, 479, 640, 480},
        {320, 240, 32767, 241},
        {-32768, 0, 32767, 479},
    };
    // Clipping must not recompute the slope from the cut end points, as that would shift the
    // steps. From (-1, 479) to (640, 480) the row changes after x = 319, so the visible part is
    // exactly the 320 pixels from 0 to 319 on the bottom row.
    for (const auto& c : casos) {
        cleardevice();
        setcolor(10);
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(puntos_de(10), solo_visibles(bresenham(c.x1, c.y1, c.x2, c.y2)))
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Graficos, CirculosRecortados) {
    const struct {
        int x, y, r;
    } casos[] = {
        {-30000, 5, 30000}, {0, 0, 10},      {639, 479, 25},    {320, -10, 15},
        {320, 490, 15},     {-100, 240, 50}, {320, 240, 32767}, {32767, 32767, 32767},
        {320, 240, 400},
    };
    // With radius 32767 around the middle, the whole screen is inside the circle and a single
    // drawn pixel would fail the distance check.
    for (const auto& c : casos) {
        cleardevice();
        setcolor(13);
        circle(c.x, c.y, c.r);
        // Every pixel drawn lies on the circle and the cardinal points that
        // fall on the screen are drawn.
        for (auto [x, y] : puntos_de(13))
            EXPECT_NEAR(std::hypot(double(x) - c.x, double(y) - c.y), c.r, 0.5);
        for (auto [x, y] : {Punto{c.x + c.r, c.y}, Punto{c.x - c.r, c.y}, Punto{c.x, c.y + c.r},
                            Punto{c.x, c.y - c.r}})
            if (x >= 0 && x < ANCHO && y >= 0 && y < ALTO) {
                EXPECT_EQ(getpixel(x, y), 13);
            }
    }
    // The left edge of a huge circle through the screen is a column of pixels.
    cleardevice();
    // The leftmost point is at x = 30005 - 30000 = 5. One row up the curve has moved by about
    // 1/60000 of a pixel, so it stays in column 5.
    circle(30000 + 5, 240, 30000);
    EXPECT_EQ(getpixel(5, 240), 13);
    EXPECT_EQ(getpixel(5, 239), 13);
    EXPECT_EQ(getpixel(4, 240), 0);
}

TEST_F(Graficos, RectangulosYBarrasRecortados) {
    setcolor(6);
    // The sides at -10 and 700 are off the screen, which leaves rows 10 and 20 at full width.
    // Clipping must drop a hidden side, not move it to the edge: the next two rectangles have
    // their four sides outside and draw nothing.
    rectangle(-10, 10, 700, 20);
    EXPECT_EQ(cuenta(6), 2 * ANCHO);
    cleardevice();
    rectangle(-10, -10, 700, 500);
    EXPECT_EQ(cuenta(6), 0);
    cleardevice();
    rectangle(-32768, -32768, 32767, 32767);
    EXPECT_EQ(cuenta(6), 0);
    rectangle(5, -32768, 10, 32767);
    EXPECT_EQ(cuenta(6), 2 * ALTO);

    setfillstyle(RELLENO_SOLIDO, 9);
    cleardevice();
    bar(-32768, -32768, 32767, 32767);
    EXPECT_EQ(cuenta(9), ANCHO * ALTO);
    cleardevice();
    bar(630, 470, 700, 32767);
    EXPECT_EQ(cuenta(9), 10 * 10);
    // Four bars that end or begin one pixel beyond each edge; the count stays at the 100 pixels of
    // the bar before them.
    bar(-5, -5, -1, 100);
    bar(640, 0, 700, 10);
    bar(0, 480, 10, 500);
    bar(0, -20, 10, -1);
    EXPECT_EQ(cuenta(9), 10 * 10);
}

} // namespace
