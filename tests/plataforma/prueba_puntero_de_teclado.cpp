// The keyboard as a pointer: where each arrow goes, and when Space and Enter
// click and when they are the key the game waits for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plataforma/consola.h"
#include "plataforma/escalado.h"
#include "plataforma/graficos.h"
#include "plataforma/interrupcion.h"
#include "plataforma/maquina.h"
#include "plataforma/puntero_de_teclado.h"
#include "plataforma/virtual/maquina_virtual.h"
#include "programa/geometria.h"

using namespace plataforma;

namespace {

// The game's board, as the programs hand it to the platform: 25 x 15 cells
// of 20 from (100, 100), the counter box from (280, 30) to (400, 70).
Tablero tablero() {
    return programa::tablero_del_juego();
}

using F = TeclaDelPuntero;

struct Movimiento {
    const char* nombre;
    Punto desde;
    std::vector<F> flechas;
    Punto hasta;
};

class Flechas : public ::testing::TestWithParam<Movimiento> {};

TEST_P(Flechas, LlevanAlCentroQueDicenLasReglas) {
    PunteroDeTeclado puntero(tablero());
    Punto p = GetParam().desde;
    for (const F flecha : GetParam().flechas)
        p = puntero.destino(p, flecha);
    EXPECT_EQ(p.x, GetParam().hasta.x);
    EXPECT_EQ(p.y, GetParam().hasta.y);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Flechas,
    ::testing::Values(
        Movimiento{"derecha", {110, 110}, {F::derecha}, {130, 110}},
        Movimiento{"abajo_y_vuelta", {250, 250}, {F::abajo, F::izquierda, F::arriba}, {230, 250}},
        Movimiento{"desde_un_borde_de_casilla", {119, 119}, {F::abajo}, {110, 130}},
        Movimiento{"borde_izquierdo", {100, 300}, {F::izquierda}, {110, 310}},
        Movimiento{"borde_derecho", {599, 399}, {F::derecha}, {590, 390}},
        Movimiento{"borde_de_abajo", {599, 399}, {F::abajo}, {590, 390}},
        Movimiento{"casilla_vacia_o_no", {110, 390}, {F::derecha, F::derecha}, {150, 390}},
        Movimiento{"arriba_desde_la_fila_0", {170, 105}, {F::arriba}, {340, 50}},
        Movimiento{"y_abajo_a_su_columna", {170, 105}, {F::arriba, F::abajo}, {170, 110}},
        Movimiento{"en_el_contador_nada_mas",
                   {170, 105},
                   {F::arriba, F::izquierda, F::derecha, F::arriba, F::abajo},
                   {170, 110}},
        Movimiento{"contador_por_otro_camino", {300, 40}, {F::abajo}, {350, 110}},
        Movimiento{"contador_movido_tras_llegar", {345, 50}, {F::abajo}, {350, 110}},
        Movimiento{"fuera_arriba_a_la_izquierda", {0, 0}, {F::derecha}, {110, 110}},
        Movimiento{"fuera_abajo_a_la_derecha", {639, 479}, {F::izquierda}, {590, 390}},
        Movimiento{"fuera_a_la_derecha", {620, 250}, {F::arriba}, {590, 250}},
        Movimiento{"empate_columna_y_fila_menores", {120, 80}, {F::abajo}, {110, 110}},
        Movimiento{"empate_de_columnas", {340, 80}, {F::arriba}, {330, 110}},
        Movimiento{"empate_en_el_centro_del_hueco", {600, 400}, {F::arriba}, {590, 390}},
        Movimiento{
            "fuera_y_luego_por_el_tablero", {50, 200}, {F::derecha, F::derecha}, {130, 190}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Which poll the game makes, in order; the click key comes at the last one.
enum class Sondeo_ { getch, kbhit, raton };

struct Espera {
    const char* nombre;
    std::vector<Sondeo_> sondeos;
    bool espera_una_tecla;
};

struct Resultado {
    bool espera = false;
    PunteroDeTeclado::Efecto efecto;
    std::size_t cambios_del_raton = 0;
};

// Plays the polls on a virtual machine with its screen open and the pointer
// shown; at the last one, Space arrives with the keyboard pointer on.
Resultado clic_en_el_ultimo(const std::vector<Sondeo_>& pasos, bool puntero_visible = true,
                            bool repetida = false) {
    MaquinaVirtual& m = MaquinaVirtual::instala();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    if (puntero_visible) raton().muestra();
    raton().mueve(200, 200);
    PunteroDeTeclado puntero(tablero());
    puntero.activa(true);
    Resultado r;
    bool hecho = false;
    const std::int64_t ultimo = sondeos() + static_cast<std::int64_t>(pasos.size());
    m.pon_director([&](MaquinaVirtual& mv) {
        if (sondeos() == ultimo && !hecho) {
            hecho = true;
            r.espera = espera_una_tecla();
            r.efecto = puntero.atiende(F::clic, repetida);
            r.cambios_del_raton = raton().pendientes();
        }
        // getch waits for a key: give it one.
        if (teclas().vacia()) mv.teclea('x');
        mv.concede(1);
        return true;
    });
    for (const Sondeo_ s : pasos) {
        switch (s) {
        case Sondeo_::getch:
            getch();
            break;
        case Sondeo_::kbhit:
            kbhit();
            break;
        case Sondeo_::raton: {
            REGS regs{};
            regs.x.ax = 3;
            int86(INTERRUPCION_RATON, &regs, &regs);
            break;
        }
        }
        teclas().vacia_todo();
    }
    m.pon_director({});
    EXPECT_TRUE(hecho);
    return r;
}

class EsperasDeTecla : public ::testing::TestWithParam<Espera> {};

TEST_P(EsperasDeTecla, EspacioEsLaTeclaQueSeEsperaYSiNoUnClic) {
    const Resultado r = clic_en_el_ultimo(GetParam().sondeos);
    EXPECT_EQ(r.espera, GetParam().espera_una_tecla);
    // A key the game waits for goes to it as a key, and leaves no click.
    EXPECT_EQ(r.efecto.tomada, !GetParam().espera_una_tecla);
    EXPECT_EQ(r.cambios_del_raton, GetParam().espera_una_tecla ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EsperasDeTecla,
    ::testing::Values(
        Espera{"getch", {Sondeo_::getch}, true},
        Espera{"getch_tras_leer_el_raton", {Sondeo_::raton, Sondeo_::getch}, true},
        Espera{"kbhit_tras_kbhit", {Sondeo_::raton, Sondeo_::kbhit, Sondeo_::kbhit}, true},
        Espera{"kbhit_tras_getch", {Sondeo_::getch, Sondeo_::kbhit}, true},
        Espera{"kbhit_tras_leer_el_raton", {Sondeo_::kbhit, Sondeo_::raton, Sondeo_::kbhit}, false},
        Espera{"lectura_del_raton", {Sondeo_::kbhit, Sondeo_::raton}, false}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(PunteroDeTeclado, ElClicEsUnaPulsacionYUnaSueltaDondeEstaElPuntero) {
    clic_en_el_ultimo({Sondeo_::kbhit, Sondeo_::raton, Sondeo_::kbhit});
    ASSERT_EQ(raton().pendientes(), 2u);
    EXPECT_EQ(raton().pendiente(0).botones, BOTON_IZQUIERDO);
    EXPECT_EQ(raton().pendiente(1).botones, 0);
    EXPECT_EQ(raton().pendiente(0).x, 200);
    EXPECT_EQ(raton().pendiente(0).y, 200);
}

TEST(PunteroDeTeclado, OcultoOSostenidoNoHaceClicPeroTomaLaTecla) {
    const Resultado oculto = clic_en_el_ultimo({Sondeo_::kbhit, Sondeo_::raton}, false);
    EXPECT_TRUE(oculto.efecto.tomada);
    EXPECT_EQ(oculto.cambios_del_raton, 0u);
    const Resultado sostenido = clic_en_el_ultimo({Sondeo_::kbhit, Sondeo_::raton}, true, true);
    EXPECT_TRUE(sostenido.efecto.tomada);
    EXPECT_EQ(sostenido.cambios_del_raton, 0u);
}

TEST(PunteroDeTeclado, ApagadoNoTomaNadaYLasFlechasMuevenElDriver) {
    MaquinaVirtual::instala();
    PunteroDeTeclado puntero(tablero());
    EXPECT_FALSE(puntero.atiende(F::derecha, false).tomada);
    EXPECT_EQ(raton().actual().x, 0);
    puntero.activa(true);
    // Hidden or not, an arrow moves the pointer.
    const auto efecto = puntero.atiende(F::derecha, true);
    EXPECT_TRUE(efecto.tomada);
    EXPECT_TRUE(efecto.movido);
    EXPECT_EQ(raton().actual().x, 110);
    EXPECT_EQ(raton().actual().y, 110);
}

TEST(PunteroDeTeclado, UnaFlechaQueNoLlevaANingunSitioNoMueveNada) {
    MaquinaVirtual::instala();
    PunteroDeTeclado puntero(tablero());
    puntero.activa(true);
    raton().mueve(300, 40);
    for (const F flecha : {F::izquierda, F::derecha, F::arriba}) {
        const auto efecto = puntero.atiende(flecha, false);
        EXPECT_TRUE(efecto.tomada);
        EXPECT_FALSE(efecto.movido);
    }
    EXPECT_EQ(raton().actual().x, 300);
    EXPECT_EQ(raton().actual().y, 40);
}

// Down from the box goes back to the column of the Up that reached it only
// while the pointer has not moved since: a mouse that went off the box and
// came back to the very same pixel reached it another way.
TEST(PunteroDeTeclado, AbajoDesdeElContadorOlvidaLaColumnaSiElRatonSeMovio) {
    MaquinaVirtual::instala();
    PunteroDeTeclado puntero(tablero());
    puntero.activa(true);
    const auto arriba_y_abajo = [&](bool mueve_el_raton) {
        raton().mueve(170, 105);
        puntero.atiende(F::arriba, false);
        EXPECT_EQ(raton().actual().x, 340);
        if (mueve_el_raton) {
            raton().mueve(345, 50);
            raton().mueve(340, 50);
        }
        puntero.atiende(F::abajo, false);
        return Punto{raton().actual().x, raton().actual().y};
    };
    EXPECT_EQ(arriba_y_abajo(false).x, 170);
    const Punto movido = arriba_y_abajo(true);
    EXPECT_EQ(movido.x, 350);
    EXPECT_EQ(movido.y, 110);
}

TEST(PunteroDeTeclado, SusTeclasSonLasFlechasIntroYEspacio) {
    EXPECT_EQ(tecla_del_puntero(true, 72), F::arriba);
    EXPECT_EQ(tecla_del_puntero(true, 80), F::abajo);
    EXPECT_EQ(tecla_del_puntero(true, 75), F::izquierda);
    EXPECT_EQ(tecla_del_puntero(true, 77), F::derecha);
    EXPECT_EQ(tecla_del_puntero(false, 13), F::clic);
    EXPECT_EQ(tecla_del_puntero(false, 32), F::clic);
    // 'P', 'H' and 'M' share their codes with Down, Up and Right.
    EXPECT_FALSE(tecla_del_puntero(false, 80));
    EXPECT_FALSE(tecla_del_puntero(false, 72));
    EXPECT_FALSE(tecla_del_puntero(true, 71));
}

// The mark: what it frames for a pointer, and the ring it draws round it at
// any size the picture is shown.
struct Marco {
    const char* nombre;
    Punto punto;
    Rectangulo marco;
};

class Marcos : public ::testing::TestWithParam<Marco> {};

TEST_P(Marcos, EnmarcaLaCasillaOElContadorEntero) {
    const Rectangulo m = marco_del_marcador(tablero(), GetParam().punto);
    const Rectangulo e = GetParam().marco;
    EXPECT_EQ(std::vector<int>({m.x, m.y, m.ancho, m.alto}),
              std::vector<int>({e.x, e.y, e.ancho, e.alto}));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Marcos,
    ::testing::Values(Marco{"centro_de_casilla", {110, 110}, {100, 100, 21, 21}},
                      Marco{"borde_de_casilla", {119, 139}, {100, 120, 21, 21}},
                      Marco{"ultima_casilla", {599, 399}, {580, 380, 21, 21}},
                      Marco{"centro_del_contador", {340, 50}, {280, 30, 121, 41}},
                      Marco{"esquina_del_contador", {400, 70}, {280, 30, 121, 41}},
                      Marco{"fuera", {50, 60}, {40, 50, 21, 21}}),
    [](const auto& i) { return std::string(i.param.nombre); });

struct Dibujo {
    const char* nombre;
    Punto punto;
    Tamano tamano;
    // A device pixel a band.
    int banda;
};

class Anillos : public ::testing::TestWithParam<Dibujo> {};

// Palette indices as their own colours: the scaled picture then says which
// picture pixel, or which mix of them, each device pixel shows.
std::array<std::uint32_t, 16> indices() {
    std::array<std::uint32_t, 16> c{};
    for (std::uint32_t i = 0; i < 16; ++i)
        c[i] = 0x01010101u * (i * 16 + 8);
    return c;
}

TEST_P(Anillos, RodeaElMarcoSinTaparSuInteriorNiTocarElFramebuffer) {
    const Dibujo& d = GetParam();
    const Tamano t = d.tamano;
    const Rectangulo marco = marco_del_marcador(tablero(), d.punto);
    // The game's screen: cells of colours 1 to 6 with dark outlines, the
    // counter box's inside in 2 with letters in 14.
    Pixeles& juego = pantalla().pixeles;
    for (int y = 0; y < ALTO; ++y) {
        for (int x = 0; x < ANCHO; ++x) {
            const bool borde = x % 20 == 0 || y % 20 == 0;
            juego[static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(borde ? 8 : 1 + (x / 20 + y / 20) % 6);
        }
    }
    for (int y = 32; y <= 68; ++y)
        for (int x = 282; x <= 398; ++x)
            juego[static_cast<std::size_t>(y) * ANCHO + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((x + y) % 3 == 0 ? 14 : 2);
    const Pixeles antes = juego;
    const std::uint64_t suma = suma_de_pixeles(juego);
    // Only a part round the mark is scaled, as a machine paints what changed.
    const Rectangulo alcance = alcance_del_marcador(marco);
    const int x0 = std::max(0, (alcance.x - 3) * t.ancho / ANCHO);
    const int y0 = std::max(0, (alcance.y - 3) * t.alto / ALTO);
    const int x1 = std::min(t.ancho, (alcance.x + alcance.ancho + 3) * t.ancho / ANCHO);
    const int y1 = std::min(t.alto, (alcance.y + alcance.alto + 3) * t.alto / ALTO);
    const Rectangulo visible{x0, y0, x1 - x0, y1 - y0};
    const auto colores = indices();
    std::vector<std::uint32_t> limpia(static_cast<std::size_t>(visible.ancho) * visible.alto);
    escala_nitida(juego, colores, t, visible, limpia.data(), visible.ancho);
    std::vector<std::uint32_t> con = limpia;
    dibuja_marcador(marco, colores, t, visible, con.data(), visible.ancho);

    EXPECT_EQ(juego, antes);
    EXPECT_EQ(suma_de_pixeles(juego), suma);
    // The picture pixel a device pixel lies in, by its middle.
    const auto en_la_imagen = [](int v, int tamano, int logico) {
        return static_cast<int>((2LL * v + 1) * logico / (2LL * tamano));
    };
    std::vector<std::string> fallos;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y - y0) * visible.ancho + static_cast<std::size_t>(x - x0);
            const int px = en_la_imagen(x, t.ancho, ANCHO), py = en_la_imagen(y, t.alto, ALTO);
            // Two pixels in from the outline, or two out: as it was.
            const bool dentro = px >= marco.x + 2 && px <= marco.x + marco.ancho - 3 &&
                                py >= marco.y + 2 && py <= marco.y + marco.alto - 3;
            const bool fuera = px < marco.x - 1 || px > marco.x + marco.ancho || py < marco.y - 1 ||
                               py > marco.y + marco.alto;
            if ((dentro || fuera) && con[i] != limpia[i] && fallos.size() < 5)
                fallos.push_back(std::to_string(x) + "," + std::to_string(y));
            // Nothing but the palette's black and white is written.
            if (con[i] != limpia[i] && con[i] != colores[0] && con[i] != colores[15] &&
                fallos.size() < 5)
                fallos.push_back("colour at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    EXPECT_EQ(fallos, std::vector<std::string>{});
    // Across each side, from outside in: black, white, black, a band each,
    // over the outline; read along the sides' middles.
    const auto lee = [&](int x, int y) {
        return con[static_cast<std::size_t>(y - y0) * visible.ancho +
                   static_cast<std::size_t>(x - x0)];
    };
    const int medio_x = ((2 * marco.x + marco.ancho) * t.ancho / ANCHO) / 2;
    const int medio_y = ((2 * marco.y + marco.alto) * t.alto / ALTO) / 2;
    const auto bandas = [&](auto pixel, int desde, int paso) {
        std::string visto;
        int v = desde;
        while (pixel(v) != colores[0])
            v += paso;
        for (int n = 0; n < 3 * d.banda; ++n, v += paso)
            visto += pixel(v) == colores[0] ? 'N' : pixel(v) == colores[15] ? 'B' : '?';
        return visto;
    };
    const std::string esperado =
        std::string(d.banda, 'N') + std::string(d.banda, 'B') + std::string(d.banda, 'N');
    EXPECT_EQ(bandas([&](int x) { return lee(x, medio_y); }, x0, 1), esperado) << "left";
    EXPECT_EQ(bandas([&](int x) { return lee(x, medio_y); }, x1 - 1, -1), esperado) << "right";
    EXPECT_EQ(bandas([&](int y) { return lee(medio_x, y); }, y0, 1), esperado) << "top";
    EXPECT_EQ(bandas([&](int y) { return lee(medio_x, y); }, y1 - 1, -1), esperado) << "bottom";
}

INSTANTIATE_TEST_SUITE_P(Casos, Anillos,
                         ::testing::Values(Dibujo{"casilla_a_1x", {130, 130}, {640, 480}, 1},
                                           Dibujo{"contador_a_1x", {340, 50}, {640, 480}, 1},
                                           Dibujo{"casilla_a_2x", {590, 390}, {1280, 960}, 2},
                                           Dibujo{"contador_a_3x", {340, 50}, {1920, 1440}, 3},
                                           Dibujo{"casilla_a_4_5x", {250, 250}, {2880, 2160}, 4},
                                           Dibujo{"contador_a_1_6x", {340, 50}, {1024, 768}, 1},
                                           Dibujo{"casilla_a_1_4x", {110, 110}, {900, 675}, 1}),
                         [](const auto& i) { return std::string(i.param.nombre); });

} // namespace
