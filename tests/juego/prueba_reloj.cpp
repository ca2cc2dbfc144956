// The countdown dial: its face, the hand, and the seconds reading.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "juego/reloj.h"
#include "pantalla_de_prueba.h"

using namespace prueba;

std::ostream& operator<<(std::ostream& os, const punto& p) {
    return os << "(" << p.x << "," << p.y << ")";
}

namespace {

constexpr int X = 200, Y = 50, RADIO = 25;
constexpr std::uint8_t NEGRO = 0, AZUL = 1, ROJO = 4, AZUL_CLARO = 9, FONDO = 12, AMARILLO = 14;

struct Pixel {
    int x, y;
    std::uint8_t color;
};

void comprueba(const std::vector<Pixel>& pixeles) {
    for (const Pixel& p : pixeles)
        EXPECT_EQ(pixel(p.x, p.y), p.color) << "(" << p.x << "," << p.y << ")";
}

Pixeles corona() {
    abre_pantalla();
    dibuja_corona(X, Y, RADIO);
    return pantalla();
}

} // namespace

// Several of these points move by one pixel with full-precision pi, single
// precision, rounding instead of truncation, reduced angles, or B taken as
// the mirror of A.
TEST(Aguja, SusPuntos) {
    struct Caso {
        const char* nombre;
        float angulo;
        std::int16_t var;
        puntos_de_aguja esperado; // a, cola, b', b, punta, semilla
    };
    const std::vector<Caso> casos = {
        {"borrado de la primera, a 350",
         340,
         -10,
         {{199, 51}, {198, 49}, {200, 48}, {200, 48}, {217, 53}, {204, 50}}},
        {"primera aguja, a 340",
         340,
         0,
         {{199, 51}, {198, 49}, {200, 48}, {200, 48}, {216, 56}, {204, 51}}},
        {"la ultima, a 0",
         0,
         0,
         {{200, 51}, {198, 49}, {199, 48}, {200, 48}, {218, 50}, {205, 50}}},
        {"hacia abajo, a 270",
         270,
         0,
         {{198, 49}, {200, 48}, {201, 50}, {201, 50}, {199, 67}, {199, 54}}},
        {"borrado de la de 0 visto desde 10 con var 10",
         10,
         10,
         {{200, 51}, {198, 49}, {199, 48}, {200, 48}, {218, 50}, {205, 50}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const puntos_de_aguja h = calcula_aguja(X, Y, RADIO, c.angulo, c.var);
        EXPECT_EQ(h.a, c.esperado.a);
        EXPECT_EQ(h.cola, c.esperado.cola);
        EXPECT_EQ(h.b_reflejado, c.esperado.b_reflejado);
        EXPECT_EQ(h.b, c.esperado.b);
        EXPECT_EQ(h.punta, c.esperado.punta);
        EXPECT_EQ(h.semilla, c.esperado.semilla);
    }
}

TEST(Aguja, BYSuReflejoSoloSeSeparanA0_30_60Y90) {
    for (int a = 0; a < 360; a += 10) {
        const puntos_de_aguja h = calcula_aguja(X, Y, RADIO, float(a), 0);
        const bool separados = a == 0 || a == 30 || a == 60 || a == 90;
        if (separados) {
            EXPECT_NE(h.b_reflejado, h.b) << a;
            EXPECT_LE(std::abs(h.b_reflejado.x - h.b.x), 1) << a;
            EXPECT_LE(std::abs(h.b_reflejado.y - h.b.y), 1) << a;
        } else {
            EXPECT_EQ(h.b_reflejado, h.b) << a;
        }
    }
}

// The erase pass finds the previous hand only if angulo - var gives its
// points exactly.
TEST(Aguja, ElBorradoDaLaAgujaAnterior) {
    for (int a = 0; a <= 330; a += 10) {
        const puntos_de_aguja borrada = calcula_aguja(X, Y, RADIO, float(a), -10);
        const puntos_de_aguja dibujada = calcula_aguja(X, Y, RADIO, float(a + 10), 0);
        EXPECT_EQ(borrada.a, dibujada.a) << a;
        EXPECT_EQ(borrada.cola, dibujada.cola) << a;
        EXPECT_EQ(borrada.b_reflejado, dibujada.b_reflejado) << a;
        EXPECT_EQ(borrada.b, dibujada.b) << a;
        EXPECT_EQ(borrada.punta, dibujada.punta) << a;
        EXPECT_EQ(borrada.semilla, dibujada.semilla) << a;
    }
}

TEST(Corona, CirculosAroEsferaYMarcas) {
    corona();
    comprueba({
        // Circles of radius 30 and 25, light blue, through their four
        // cardinal points; the blue ring between them; black outside.
        {230, 50, AZUL_CLARO},
        {170, 50, AZUL_CLARO},
        {200, 20, AZUL_CLARO},
        {200, 80, AZUL_CLARO},
        {225, 50, AZUL_CLARO},
        {175, 50, AZUL_CLARO},
        {200, 25, AZUL_CLARO},
        {200, 75, AZUL_CLARO},
        {231, 50, NEGRO},
        {169, 50, NEGRO},
        {200, 19, NEGRO},
        {200, 81, NEGRO},
        {227, 50, AZUL},
        {173, 50, AZUL},
        {200, 22, AZUL},
        {200, 78, AZUL},
        {220, 70, AZUL}, // between the circles on a diagonal: 28.3 from the centre
        // The face, the hand not yet drawn.
        {200, 50, FONDO},
        {205, 45, FONDO},
        {220, 50, FONDO},
        {224, 50, FONDO},
        // Ticks: both ends of each, and the pixel just beyond.
        {221, 50, AMARILLO},
        {223, 50, AMARILLO},
        {222, 50, AMARILLO}, // 0
        {215, 34, AMARILLO},
        {216, 33, AMARILLO},
        {214, 35, FONDO}, // 45, short
        {200, 29, AMARILLO},
        {200, 27, AMARILLO},
        {200, 30, FONDO}, // 90
        {179, 49, AMARILLO},
        {177, 49, AMARILLO},
        {177, 50, FONDO}, // 180
        {199, 70, AMARILLO},
        {199, 72, AMARILLO},
        {200, 73, FONDO},
        {199, 73, FONDO}, // 270
        {200, 72, FONDO},
        {220, 46, NEGRO},
        {222, 46, NEGRO}, // 10, long
        {221, 48, NEGRO},
        {222, 47, NEGRO}, // 5, short
        {215, 65, AMARILLO},
        {216, 66, AMARILLO}, // 315, short
        {184, 34, AMARILLO},
        {183, 33, AMARILLO}, // 135, short
    });
}

// Drawn on a fresh dial, a hand at each angle has its corners in black and
// its seed in red.
TEST(Aguja, SeDibujaEnSuSitio) {
    struct Caso {
        float angulo;
        std::int16_t var;
        std::vector<Pixel> pixeles;
    };
    const std::vector<Caso> casos = {
        {340,
         -10,
         {{199, 51, NEGRO},
          {198, 49, NEGRO},
          {200, 48, NEGRO},
          {216, 56, NEGRO},
          {204, 51, ROJO},
          {217, 53, FONDO},
          {217, 56, FONDO}}},
        {0,
         0,
         {{200, 51, NEGRO},
          {198, 49, NEGRO},
          {199, 48, NEGRO},
          {200, 48, NEGRO},
          {218, 50, NEGRO},
          {205, 50, ROJO},
          {200, 52, FONDO},
          {219, 50, FONDO}}},
        {270,
         0,
         {{198, 49, NEGRO},
          {200, 48, NEGRO},
          {201, 50, NEGRO},
          {199, 67, NEGRO},
          {199, 54, ROJO},
          {202, 50, FONDO},
          {199, 68, FONDO},
          {200, 73, FONDO}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.angulo);
        corona();
        dibuja_aguja(X, Y, RADIO, c.angulo, c.var);
        comprueba(c.pixeles);
    }
}

namespace {

// What a hand may change on the face: pixels within the tip's reach turn
// black or red, the seed red; a leaking outline would spill red over the
// face and the ring.
void comprueba_una_aguja(const Pixeles& sin_aguja, float angulo) {
    const puntos_de_aguja h = calcula_aguja(X, Y, RADIO, angulo, 0);
    EXPECT_EQ(pixel(h.semilla.x, h.semilla.y), ROJO);
    for (punto p : {h.a, h.cola, h.b_reflejado, h.b, h.punta})
        EXPECT_EQ(pixel(p.x, p.y), NEGRO) << p;
    const int alcance = RADIO * 75 / 100 + 1;
    for (int y = 0; y < ALTO; ++y)
        for (int x = 0; x < ANCHO; ++x) {
            const std::uint8_t ahora = pixel(x, y);
            if (ahora == pixel(sin_aguja, x, y)) continue;
            const int dx = x - X, dy = y - Y;
            ASSERT_LE(dx * dx + dy * dy, alcance * alcance) << "(" << x << "," << y << ")";
            ASSERT_TRUE(ahora == NEGRO || ahora == ROJO) << "(" << x << "," << y << ")";
        }
}

} // namespace

// A whole countdown as a game draws it: 340 at the start, then 34 steps of
// -10, each call erasing the hand before it.
TEST(Aguja, UnaCuentaAtrasEntera) {
    const Pixeles sin_aguja = corona();
    float tiempo = 340;
    dibuja_aguja(X, Y, RADIO, tiempo, -10);
    comprueba_una_aguja(sin_aguja, tiempo);
    for (int paso = 1; paso <= 34; ++paso) {
        tiempo -= 10;
        SCOPED_TRACE(tiempo);
        dibuja_aguja(X, Y, RADIO, tiempo, -10);
        comprueba_una_aguja(sin_aguja, tiempo);
    }
    ASSERT_EQ(tiempo, 0.0f);
    const Pixeles final = pantalla();

    // Nothing is left of the 34 hands before: the dial is a fresh one with
    // only the hand at 0.
    corona();
    dibuja_aguja(X, Y, RADIO, 0, 0);
    EXPECT_TRUE(iguales(final, pantalla()));
}

// Whatever the erase pass aims at, a face with no hand there stays as it
// was, and with var 0 it wipes the very hand it redraws.
TEST(Aguja, ElBorradoNoDejaHuella) {
    corona();
    dibuja_aguja(X, Y, RADIO, 340, 0);
    const Pixeles una = pantalla();
    struct Caso {
        const char* nombre;
        std::vector<std::pair<float, std::int16_t>> llamadas;
    };
    const std::vector<Caso> casos = {
        {"primera de una partida", {{340, -10}}},
        {"dos veces con var 0", {{340, 0}, {340, 0}}},
        {"ida y vuelta", {{330, -10}, {340, 10}}},
    };
    for (const Caso& c : casos) {
        corona();
        for (auto [angulo, var] : c.llamadas)
            dibuja_aguja(X, Y, RADIO, angulo, var);
        EXPECT_TRUE(iguales(pantalla(), una)) << c.nombre;
    }
}

TEST(RecogeTiempo, LosSegundosDelMinuto) {
    // UN_MARTES is 20 seconds past a minute.
    for (int s = 0; s < 120; ++s) {
        instala(UN_MARTES - 20 + s);
        EXPECT_EQ(recoge_tiempo(), s % 60) << s;
    }
}

TEST(RecogeTiempo, PasaDe59A0AlCambiarDeMinuto) {
    auto& m = instala(UN_MARTES + 39);
    m.concede(2'000'000);
    m.espera(m.ahora_us() + 999'999);
    EXPECT_EQ(recoge_tiempo(), 59);
    m.espera(m.ahora_us() + 1);
    EXPECT_EQ(recoge_tiempo(), 0);
}
