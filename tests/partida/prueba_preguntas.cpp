// Start-up, the prompt between games and the ways out of the program.
#include "apoyo_partida.h"

using namespace partida;

TEST(Pregunta, TheFirstPromptIsWhiteAt100x200OnABlackScreen) {
    // No key is sent, so GUION_AGOTADO means the program was still at the prompt when the script
    // ran out.
    const Corrida c = corre("espera 0.5\n");
    EXPECT_EQ(c.estado, GUION_AGOTADO);
    EXPECT_TRUE(misma_imagen(c.pantalla, texto_en_blanco(PREGUNTA_INICIAL)));
}

TEST(Pregunta, KeysOtherThanSNAndEscDrawTheSamePromptAgain) {
    // 0 is the first half of a key without a character.
    for (const char* tecla :
         {"tecla s", "tecla n", "tecla P", "tecla x", "codigo 0", "codigo 13", "codigo 164"}) {
        // The lower-case s and n are in the list because the answers are case-sensitive. A fresh
        // run for each key keeps one key's effect from hiding another's.
        const Corrida c = corre(std::string("espera 0.1\n") + tecla + "\nespera 0.5\n");
        EXPECT_EQ(c.estado, GUION_AGOTADO) << tecla;
        EXPECT_TRUE(misma_imagen(c.pantalla, texto_en_blanco(PREGUNTA_INICIAL))) << tecla;
        // An empty queue shows that the key was read and refused, not left unread.
        EXPECT_EQ(c.teclas_en_cola, 0U) << tecla;
    }
}

TEST(Pregunta, NEndsWithStatus1AndEscWith0LeavingThePromptShown) {
    struct Caso {
        const char* guion;
        int estado;
    };
    // Code 27 is Esc and 78 is N. In the last case the 0 is refused by itself and the 78 after it
    // still counts as a plain N, hence status 1.
    for (const Caso caso : {Caso{"tecla N\nespera 1\n", 1}, Caso{"codigo 27\nespera 1\n", 0},
                            Caso{"codigo 0\ncodigo 78\nespera 1\n", 1}}) {
        const Corrida c = corre(caso.guion);
        EXPECT_EQ(c.estado, caso.estado) << caso.guion;
        EXPECT_TRUE(misma_imagen(c.pantalla, texto_en_blanco(PREGUNTA_INICIAL))) << caso.guion;
    }
}

TEST(Pregunta, TheHidesAtThePromptPileUp) {
    // The three prompts are the first one and the redraws after x and y: -1 - 3 = -4.
    const Corrida c = corre("espera 0.1\ntecla x\nespera 0.1\ntecla y\nespera 0.1\n");
    // The reset leaves -1; each of the three prompts hides once more.
    EXPECT_EQ(c.contador_del_puntero, -4);
}

TEST(Arranque, WithoutAMouseDriverTheMessageShowsAndOneKeyEndsWithStatus1) {
    // Two keys are sent so that the one left over shows how many were read.
    const Corrida c = corre("sin_raton\ntecla x\ntecla y\nespera 1\n");
    EXPECT_EQ(c.estado, 1);
    EXPECT_TRUE(misma_imagen(c.pantalla, texto_en_blanco("No se pudo inicializar el raton.")));
    EXPECT_EQ(c.teclas_en_cola, 1U) << "exactly one key is taken";
}

TEST(Arranque, WithoutADisplayTheConsoleTellsWhyAndOneKeyEndsWithStatus1) {
    const Corrida c = corre("sin_pantalla\ntecla x\ntecla y\nespera 1\n");
    EXPECT_EQ(c.estado, 1);
    EXPECT_EQ(
        c.consola,
        "Error de graficos: Graphics hardware not detected\nPresione una tecla para terminar");
    EXPECT_EQ(c.teclas_en_cola, 1U);
}

TEST(Arranque, WithoutADisplayAndNoKeyTheRunWaits) {
    // The same start without keys: ending with status 1 here would mean that the message had not
    // waited.
    EXPECT_EQ(corre("sin_pantalla\nespera 1\n").estado, GUION_AGOTADO);
}
