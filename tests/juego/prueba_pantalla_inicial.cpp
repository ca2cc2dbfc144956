// The set-up screen of a game, pixel for pixel against a kept picture.
//
// The picture is tests/datos/pantalla_inicial.png. When a change to the
// screen is meant, write it anew and look at it before keeping it:
//   COLORINES_REGENERA=1 build/tests/prueba_pantalla_inicial
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "juego/reloj.h"
#include "pantalla_de_prueba.h"
#include "plataforma/virtual/png.h"

using namespace prueba;

namespace {

const std::string RUTA = std::string(COLORINES_DATOS) + "/pantalla_inicial.png";

// What a new game draws before its first pass, in the game's order.
void pinta_pantalla_inicial() {
    abre_pantalla(UN_MARTES);
    plataforma::cleardevice();
    matriz_t matriz;
    inicializa_casillas(1, &matriz[0][0]);
    pinta_casillas(&matriz[0][0]);
    pinta_marco();
    pinta_bombas(10, 0);
    dibuja_corona(200, 50, 25);
    dibuja_aguja(200, 50, 25, 340, -10);
}

} // namespace

TEST(PantallaInicial, EsLaDeLaImagenGuardada) {
    pinta_pantalla_inicial();
    if (std::getenv("COLORINES_REGENERA") != nullptr) {
        ASSERT_TRUE(plataforma::guarda_png(RUTA, pantalla()));
        GTEST_SKIP() << "written anew: " << RUTA;
    }
    const auto esperada = plataforma::carga_png(RUTA);
    ASSERT_TRUE(esperada.has_value()) << "cannot read " << RUTA;
    EXPECT_TRUE(iguales(pantalla(), *esperada));
}
