// Graphics start-up, the frame and the bomb counter box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pantalla_de_prueba.h"
#include "plataforma/maquina.h"

using namespace prueba;

TEST(IniciaModoGrafico, SinPantallaLoDiceYEsperaUnaTecla) {
    auto& m = instala(UN_MARTES, /*con_pantalla=*/false);
    m.teclea('a');
    m.teclea('b');
    EXPECT_EQ(inicia_modo_grafico(), 0);
    EXPECT_EQ(m.consola(), "Error de graficos: Graphics hardware not detected\n"
                           "Presione una tecla para terminar");
    ASSERT_EQ(plataforma::teclas().cuantas(), 1u) << "exactly one key is taken";
    EXPECT_EQ(plataforma::teclas().primera(), 'b');
    EXPECT_FALSE(plataforma::pantalla().abierta);
}

TEST(IniciaModoGrafico, ConPantallaLaAbreEnNegroSinTocarLaConsola) {
    auto& m = instala();
    m.teclea('a');
    EXPECT_EQ(inicia_modo_grafico(), 1);
    EXPECT_EQ(m.consola(), "");
    EXPECT_EQ(plataforma::teclas().cuantas(), 1u);
    EXPECT_TRUE(plataforma::pantalla().abierta);
    EXPECT_TRUE(iguales(pantalla(), Pixeles{}));
}

namespace {

const char* const CREDITO_1 = "Colorines: pulse un grupo de dos o m\xA0s casillas del mismo color";
const char* const CREDITO_2 = "Bomba: pulse el contador y despu\x82s una casilla.  ESC o N: salir";

// Deliberately wrong colours, so that a routine that forgets to set its own
// shows.
void ensucia_colores() {
    plataforma::setcolor(15);
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, 13);
}

} // namespace

TEST(PintaMarco, EtiquetasBarrasYCreditos) {
    abre_pantalla();
    Pixeles esperado{};
    escribe(esperado, 110, 30, "TIEMPO", 2);
    escribe(esperado, 420, 30, "Pulse 'P' para la pausa", 2);
    rellena(esperado, 60, 95, 95, 440, 7);
    rellena(esperado, 60, 405, 610, 440, 7);
    escribe(esperado, 70, 410, CREDITO_1, 1);
    escribe(esperado, 70, 420, CREDITO_2, 1);

    ensucia_colores();
    pinta_marco();
    EXPECT_TRUE(iguales(pantalla(), esperado));
    // The black gap between the bars and the board's outline.
    for (int y = 95; y <= 404; ++y)
        for (int x = 96; x <= 99; ++x)
            ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    for (int x = 96; x <= 610; ++x)
        for (int y = 401; y <= 404; ++y)
            ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
}

namespace {

// The counter box over whatever surrounded it: green outline, the inside in
// blue or red, the label and the count in green.
Pixeles con_contador(Pixeles p, const std::string& cuenta, std::uint8_t dentro) {
    rellena(p, 281, 31, 399, 69, dentro);
    contorno(p, 280, 30, 400, 70, 2);
    escribe(p, 290, 45, "N\xA7 BOMBAS= ", 2);
    escribe(p, 380, 45, cuenta, 2);
    return p;
}

} // namespace

// One sequence of calls, as a game makes them: each call redraws the whole
// box over what the one before left.
TEST(PintaBombas, CadaLlamadaRedibujaLaCaja) {
    abre_pantalla();
    pantalla() = mosaico();
    const Pixeles fuera = pantalla();
    struct Caso {
        std::int16_t n_bombas;
        std::int16_t activado;
        const char* cuenta;
        std::uint8_t dentro;
    };
    const std::vector<Caso> casos = {
        {10, 0, "10", 1},    {10, 1, "10", 4},  {10, 0, "10", 1}, {9, 0, "9", 1},
        {0, 0, "0", 1},      {10, -1, "10", 4}, {9, 2, "9", 4},   {1, 32767, "1", 4},
        {1, -32768, "1", 4}, {10, 0, "10", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.n_bombas << "/" << c.activado);
        ensucia_colores();
        pinta_bombas(c.n_bombas, c.activado);
        EXPECT_TRUE(iguales(pantalla(), con_contador(fuera, c.cuenta, c.dentro)));
    }
}
