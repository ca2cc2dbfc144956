// One game from its set-up to its end: the countdown, winning and losing,
// the pause, the keys, and what a new game starts from.
#include "apoyo_partida.h"

#include "plataforma/virtual/png.h"

using namespace partida;

namespace {

// The calendar time of the expected set-up picture kept with the tests.
constexpr std::int64_t INICIO_DE_REFERENCIA = 1700000000;

std::string con_partida(const std::string& resto, std::int64_t inicio = 0) {
    return "inicio " + std::to_string(inicio) + "\ntecla S\n" + resto;
}

std::string segundos(int us) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.6f", us / 1e6);
    return texto;
}

// A game on a board of one colour: every cell blue.
std::string de_un_color(const std::string& resto) {
    return "azar 0\ntecla S\n" + resto;
}

} // namespace

TEST(Preparacion, TheScreenAfterSIsTheExpectedSetUpPicture) {
    const Corrida c = corre(con_partida("espera 0.2\n", INICIO_DE_REFERENCIA));
    EXPECT_EQ(c.estado, GUION_AGOTADO);
    const auto esperada = plataforma::carga_png(COLORINES_DATOS "/pantalla_inicial.png");
    ASSERT_TRUE(esperada.has_value());
    EXPECT_TRUE(misma_imagen(c.pantalla, *esperada));
    EXPECT_TRUE(misma_imagen(c.pantalla, pantalla_de_partida(INICIO_DE_REFERENCIA)));
}

TEST(Preparacion, AnExtendedKeyWhoseSecondCodeIsSStartsAGame) {
    const Corrida c = corre("inicio 5000\ncodigo 0\ncodigo 83\nespera 0.2\n");
    EXPECT_TRUE(misma_imagen(c.pantalla, pantalla_de_partida(5000)));
}

TEST(Preparacion, ThePointerIsShownWithinAFewPasses) {
    EXPECT_EQ(corre(con_partida("espera 0.3\n")).contador_del_puntero, 0);
}

TEST(CuentaAtras, TheHandStepsEveryFiveSecondsOfTheClock) {
    struct Caso {
        std::int64_t inicio;
        const char* espera;
        float angulo;
    };
    // With the set-up at second 57, the next step comes at second 0.
    for (const Caso caso :
         {Caso{0, "4.9", 340}, Caso{0, "5.1", 330}, Caso{0, "10.1", 320}, Caso{57, "2.9", 340},
          Caso{57, "3.1", 330}, Caso{57, "7.9", 330}, Caso{57, "8.1", 320}}) {
        const Corrida c =
            corre(con_partida(std::string("espera ") + caso.espera + "\n", caso.inicio));
        EXPECT_EQ(c.estado, GUION_AGOTADO);
        EXPECT_TRUE(igual_en(c.pantalla, esfera(caso.angulo), ESFERA))
            << "set-up at " << caso.inicio << ", after " << caso.espera << " s";
    }
}

TEST(CuentaAtras, AGameNotWonIsLostAtThe34thStepWithTheHandAtZero) {
    const Corrida viva = corre(con_partida("espera 162\n"));
    EXPECT_EQ(viva.estado, GUION_AGOTADO);
    EXPECT_TRUE(igual_en(viva.pantalla, esfera(20), ESFERA));

    const Corrida c = corre(con_partida("espera 172\n"), true);
    EXPECT_EQ(c.estado, GUION_AGOTADO);
    const Pixeles pregunta = texto_en_blanco(PREGUNTA_PERDIDA);
    EXPECT_TRUE(misma_imagen(c.pantalla, pregunta));
    ASSERT_GE(c.fotogramas.size(), 2U);
    ASSERT_TRUE(misma_imagen(c.fotogramas.back(), pregunta));
    const Pixeles& ultimo = c.fotogramas[c.fotogramas.size() - 2];
    EXPECT_TRUE(igual_en(ultimo, esfera(0), ESFERA)) << "the last frame of the game";
}

TEST(Final, OneClickOnABoardOfOneColourWinsIt) {
    const Corrida c = corre(de_un_color("espera 0.2\nclic 300 300\nespera 0.5\n"));
    EXPECT_EQ(c.estado, GUION_AGOTADO);
    EXPECT_TRUE(misma_imagen(c.pantalla, texto_en_blanco(PREGUNTA_GANADA)));
}

TEST(Final, ABoardEmptiedInThePassOfThe34thStepCountsAsLost) {
    // The win test comes before the countdown step in a pass. Clicks just
    // before the 34th step (at 170 s) are tried until one is read in the last
    // pass before it: the next pass finds the board empty and takes the step.
    // Passes come a frame apart, so the clicks are tried microseconds apart.
    const Pixeles ganada = texto_en_blanco(PREGUNTA_GANADA);
    const Pixeles perdida = texto_en_blanco(PREGUNTA_PERDIDA);
    bool vista = false;
    for (int us = 169'999'800; us <= 170'000'000 && !vista; us += 10) {
        const Corrida c =
            corre(de_un_color("espera " + segundos(us) + "\nclic 300 300\nespera 1\n"), true);
        ASSERT_TRUE(c.pantalla == ganada || c.pantalla == perdida) << "click at " << us << " us";
        if (c.pantalla == perdida && c.fotogramas.size() >= 2) {
            const Pixeles& ultimo = c.fotogramas[c.fotogramas.size() - 2];
            vista = casillas_llenas(tablero_de(ultimo)) == 0;
        }
    }
    EXPECT_TRUE(vista);
}

TEST(Final, EscOrNInAGameEndWithoutAnotherPrompt) {
    for (const char* tecla : {"codigo 27", "tecla N"}) {
        const Corrida c =
            corre(con_partida(std::string("espera 0.3\n") + tecla + "\nespera 1\n", 77));
        EXPECT_EQ(c.estado, 0) << tecla;
        EXPECT_TRUE(misma_imagen(c.pantalla, pantalla_de_partida(77))) << tecla;
    }
}

TEST(Final, AWinInThePassThatReadsEscEndsWithoutTheResultPrompt) {
    // The click is read in one pass; ESC is taken by the next, which also
    // finds the board empty.
    const Corrida c = corre(de_un_color("espera 0.2\nclic 300 300\ncodigo 27\nespera 1\n"));
    EXPECT_EQ(c.estado, 0);
    EXPECT_EQ(casillas_llenas(tablero_de(c.pantalla)), 0);
    EXPECT_FALSE(c.pantalla == texto_en_blanco(PREGUNTA_GANADA));
}

TEST(Final, ALossInThePassThatReadsNEndsWithoutTheResultPrompt) {
    const Pixeles perdida = texto_en_blanco(PREGUNTA_PERDIDA);
    bool vista = false;
    for (int us = 169'999'800; us <= 170'000'000 && !vista; us += 10) {
        const Corrida c = corre(con_partida("espera " + segundos(us) + "\ntecla N\nespera 1\n"));
        if (c.estado == 1) {
            EXPECT_TRUE(misma_imagen(c.pantalla, perdida)) << "N read at the prompt after the loss";
            continue;
        }
        EXPECT_EQ(c.estado, 0);
        EXPECT_FALSE(c.pantalla == perdida);
        vista = igual_en(c.pantalla, esfera(0), ESFERA);
    }
    EXPECT_TRUE(vista) << "no run read N in the pass of the 34th step";
}

TEST(Pausa, PShowsTheMessageInRedAndStopsTheClock) {
    const Pixeles mensaje = dibujo([] {
        plataforma::setcolor(4);
        plataforma::outtextxy(100, 450, TEXTO_PAUSA);
    });
    const std::string pausa = "espera 1\ntecla P\nespera 20\n";
    const Corrida en_pausa = corre(con_partida(pausa));
    EXPECT_TRUE(igual_en(en_pausa.pantalla, mensaje, LINEA_DE_PAUSA));
    EXPECT_TRUE(igual_en(en_pausa.pantalla, esfera(340), ESFERA)) << "no steps while paused";

    // A pause of any length costs at most one step.
    const Corrida despues = corre(con_partida(pausa + "tecla x\nespera 0.5\n"));
    EXPECT_TRUE(igual_en(despues.pantalla, dibujo([] {}), LINEA_DE_PAUSA));
    EXPECT_TRUE(igual_en(despues.pantalla, esfera(330), ESFERA));
    EXPECT_EQ(despues.estado, GUION_AGOTADO);
}

TEST(Pausa, TheKeyThatEndsAPauseActsAsAKeyOfItsOwn) {
    const Pixeles mensaje = dibujo([] {
        plataforma::setcolor(4);
        plataforma::outtextxy(100, 450, TEXTO_PAUSA);
    });
    struct Caso {
        const char* teclas;
        bool en_pausa;
        int estado;
    };
    for (const Caso caso : {
             Caso{"tecla P\nespera 1\ntecla P\nespera 1\n", true, GUION_AGOTADO},
             Caso{"tecla P\nespera 1\ncodigo 27\nespera 1\n", false, 0},
             Caso{"tecla P\nespera 1\ntecla N\nespera 1\n", false, 0},
             Caso{"codigo 0\ncodigo 80\nespera 1\n", true, GUION_AGOTADO},
             // A key already queued ends the pause at once.
             Caso{"tecla P\ntecla x\nespera 1\n", false, GUION_AGOTADO},
             Caso{"tecla p\nespera 1\n", false, GUION_AGOTADO},
         }) {
        const Corrida c = corre(con_partida(std::string("espera 0.2\n") + caso.teclas));
        EXPECT_EQ(c.estado, caso.estado) << caso.teclas;
        EXPECT_EQ(igual_en(c.pantalla, mensaje, LINEA_DE_PAUSA), caso.en_pausa) << caso.teclas;
    }
}

TEST(Teclas, LowerCasePAndNAndSDoNothingInAGame) {
    const Corrida c = corre(con_partida("espera 0.2\ntecla p\ntecla n\ntecla S\nespera 1\n", 3));
    EXPECT_EQ(c.estado, GUION_AGOTADO);
    EXPECT_TRUE(misma_imagen(c.pantalla, pantalla_de_partida(3)));
}

TEST(NuevaPartida, StartsFromTheDialTheBombsAndABoardOfItsOwn) {
    // The first game spends a bomb, is left armed, and runs out of time.
    const std::string primera =
        de_un_color("espera 0.2\nclic 340 50\nclic 110 110\nespera 0.3\nclic 340 50\nespera 175\n");
    ASSERT_TRUE(misma_imagen(corre(primera).pantalla, texto_en_blanco(PREGUNTA_PERDIDA)));
    const Corrida c = corre(primera + "tecla S\nespera 0.3\n");
    EXPECT_TRUE(misma_imagen(c.pantalla, pantalla_de_partida(0, 0)));
}

TEST(NuevaPartida, AButtonHeldWhenAGameStartsCountsOnlyAfterARelease) {
    // Held before the first game, and held from a won game into the next.
    const std::string antes = "azar 0\nraton 300 300\npulsa\ntecla S\nespera 1\n";
    const std::string entre = "azar 0\ntecla S\nespera 0.2\nraton 300 300\npulsa\nespera 0.5\n"
                              "tecla S\nespera 1\n";
    for (const std::string& guion : {antes, entre}) {
        const Corrida sujeto = corre(guion);
        EXPECT_EQ(casillas_llenas(tablero_de(sujeto.pantalla)), 375) << guion;
        const Corrida suelto = corre(guion + "suelta\nespera 0.1\npulsa\nespera 0.5\n");
        EXPECT_TRUE(misma_imagen(suelto.pantalla, texto_en_blanco(PREGUNTA_GANADA))) << guion;
    }
}
