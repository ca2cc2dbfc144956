// The runner's reader: what a script says, and the line it is refused at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plataforma/grabadora.h"
#include "plataforma/virtual/guion.h"

namespace {

using namespace plataforma;

// Feeds short script texts to analiza_guion and checks either the Guion it returns or the
// ErrorDeGuion it throws; no game is run. Refused texts are rows of a table that go one by one
// through a parameterised test, while accepted ones are checked through the settings in
// configuracion and the list in ordenes. A text that begins with MARCA_DE_GRABACION is read as a
// recording, which changes how #suma lines and an unfinished last line are treated.
struct Malo {
    const char* nombre;
    std::string texto;
    // Counted from 1, comment lines included: in "# un guion\ntecla S\nsond" the refused line is
    // 3.
    int linea;
};

class GuionMalo : public ::testing::TestWithParam<Malo> {};

TEST_P(GuionMalo, SeRechazaConSuNumeroDeLinea) {
    try {
        analiza_guion(GetParam().texto);
        // Reached only when nothing was thrown; without it, a text wrongly accepted would pass
        // with no check made.
        FAIL() << "read as good";
    } catch (const ErrorDeGuion& e) {
        EXPECT_EQ(e.linea, GetParam().linea) << e.mensaje;
    }
}

// Each nombre becomes part of a test name, so it must be unique here and hold only letters, digits
// and underscores. Limits are tried one step past the edge: 86401 is a day's 86400 seconds plus
// one.
INSTANTIATE_TEST_SUITE_P(
    Casos, GuionMalo,
    ::testing::Values(Malo{"sondeo_hacia_atras", "sondeo 5\ntecla S\nsondeo 3\n", 3},
                      Malo{"sondeo_cero", "espera 1\nsondeo 0\n", 2},
                      Malo{"sondeo_sin_numero", "sondeo\n", 1},
                      Malo{"siete_decimales", "inicio 1798243200.1234567\n", 1},
                      Malo{"instante_negativo", "reloj -0.5\n", 1},
                      Malo{"instante_sin_decimales", "reloj 12.\n", 1},
                      Malo{"reloj_con_lectura_cero", "reloj 12.5 0\n", 1},
                      Malo{"huso_tras_una_orden", "tecla S\nhuso 3600\n", 2},
                      Malo{"huso_de_mas_de_un_dia", "huso 86401\n", 1},
                      Malo{"formas_con_otro_argumento", "formas quiza\n", 1},
                      Malo{"formas_tras_una_orden_con_dos", "tecla S\nformas si no\n", 2},
                      // More polls than the runner lets a game make.
                      Malo{"sondeo_de_mas", "sondeo 67108865\n", 1},
                      Malo{"retiene_con_argumento", "retiene 1\n", 1},
                      Malo{"termina_sin_estado", "termina\n", 1},
                      Malo{"boton_desconocido", "pulsa izquierdo\n", 1},
                      // Only a recording's last line may be cut, and only its last.
                      Malo{"cortada_sin_marca", "# un guion\ntecla S\nsond", 3},
                      Malo{"linea_mala_en_grabacion",
                           std::string(MARCA_DE_GRABACION) + " 1\nsondeo x\nfin\n", 2}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Guion, InicioEnSegundosEnterosSigueSiendoLoQueEra) {
    const Guion g = analiza_guion("inicio 1798243200\n");
    EXPECT_EQ(g.configuracion.inicio_s, 1798243200);
    EXPECT_EQ(g.configuracion.inicio_fraccion_us, 0);
    EXPECT_FALSE(g.es_grabacion);
    EXPECT_FALSE(g.configuracion.por_sondeos);
}

TEST(Guion, FormasEntreLasPrimerasLineas) {
    EXPECT_FALSE(analiza_guion("inicio 5\n").configuracion.formas);
    EXPECT_TRUE(analiza_guion("# con formas\ninicio 5\nformas\nsin_raton\n").configuracion.formas);
}

TEST(Guion, FormasEnCualquierLinea) {
    struct Caso {
        const char* texto;
        bool al_empezar;
        // The numero of each formas order left in the list, in script order: 1 for on, 0 for off.
        std::vector<std::int64_t> luego;
    };
    // Before the first order, formas sets the configuration and leaves no order; after one, it
    // becomes an order itself. In the third text tecla S comes first, so the configuration stays
    // false and the bare formas gives 1, then no and si give 0 and 1.
    for (const Caso& c :
         {Caso{"formas no\ntecla S\n", false, {}},
          Caso{"formas si\ntecla S\nformas no\n", true, {0}},
          Caso{"tecla S\nformas\nsondeo 9\nformas no\nformas si\n", false, {1, 0, 1}}}) {
        const Guion g = analiza_guion(c.texto);
        EXPECT_EQ(g.configuracion.formas, c.al_empezar) << c.texto;
        std::vector<std::int64_t> luego;
        for (const Orden& o : g.ordenes)
            if (o.tipo == Orden::Tipo::formas) luego.push_back(o.numero);
        EXPECT_EQ(luego, c.luego) << c.texto;
    }
}

TEST(Guion, UnaSumaDeGrabacionEsUnaComprobacionEnSuSondeo) {
    const std::string marca = std::string(MARCA_DE_GRABACION) + " 1.2.0\n";
    const Guion g = analiza_guion(marca + "sondeo 60\n#suma 00ff00ff00ff00fA\ntecla S\n"
                                          "#suma 12\n# suma 00ff00ff00ff00ff\n");
    // The sondeo, the whole sum and the tecla; the last two lines add nothing.
    ASSERT_EQ(g.ordenes.size(), 3u);
    EXPECT_EQ(g.ordenes[1].tipo, Orden::Tipo::suma);
    // Hex digits count in either case: the text ends in "fA".
    EXPECT_EQ(g.ordenes[1].suma, 0x00ff00ff00ff00faULL);
    // The poll comes from the sondeo line before the sum.
    EXPECT_EQ(g.ordenes[1].numero, 60);
    EXPECT_EQ(g.ordenes[1].linea, 3);
    // Elsewhere, and in what is not a whole sum, it is a comment.
    EXPECT_TRUE(analiza_guion("#suma 00ff00ff00ff00ff\n").ordenes.empty());
}

TEST(Guion, LoQueSeRepiteDeUnaLineaMalaSeCortaYSeEnmascara) {
    for (const std::string& linea :
         {"orden\x1b[2J" + std::string(100'000, 'x'), "sondeo 1\x07" + std::string(100'000, '9'),
          "tecla " + std::string(100'000, '\x01')}) {
        try {
            analiza_guion(linea + "\n");
            FAIL() << "read as good";
        } catch (const ErrorDeGuion& e) {
            EXPECT_LT(e.mensaje.size(), 200u) << e.mensaje.substr(0, 200);
            // These are the control bytes planted in the three texts; echoed raw, they could act
            // on the terminal that shows the message.
            EXPECT_EQ(e.mensaje.find_first_of("\x1b\x07\x01"), std::string::npos) << e.mensaje;
        }
    }
}

TEST(Guion, InicioYRelojAlMicrosegundo) {
    const Guion g = analiza_guion("inicio 1798243200.5\nreloj 1798243201.000007 12\n");
    EXPECT_EQ(g.configuracion.inicio_fraccion_us, 500'000);
    ASSERT_EQ(g.ordenes.size(), 1u);
    // Seconds and fraction joined as one count of microseconds: the zeros in .000007 keep their
    // place, so it adds 7, while .5 above gives 500'000.
    EXPECT_EQ(g.ordenes[0].numero, 1798243201'000007LL);
    EXPECT_EQ(g.ordenes[0].lectura, 12);
}

TEST(Guion, UnaGrabacionCortadaPierdeSoloSuUltimaLinea) {
    const std::string marca = std::string(MARCA_DE_GRABACION) + " 1.0.0\n";
    const Guion entera = analiza_guion(marca + "sondeo 125\ntecla S\n");
    EXPECT_TRUE(entera.es_grabacion);
    EXPECT_TRUE(entera.configuracion.por_sondeos);
    EXPECT_EQ(entera.linea_cortada, 0);
    // "sondeo 12" would read as another poll.
    const Guion cortada = analiza_guion(marca + "tecla S\nsondeo 12");
    EXPECT_EQ(cortada.linea_cortada, 3);
    ASSERT_EQ(cortada.ordenes.size(), 1u);
    EXPECT_EQ(cortada.ordenes[0].tipo, Orden::Tipo::tecla);
}

} // namespace
