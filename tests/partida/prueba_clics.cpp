// Clicks on the board and the counter box, bombs, and the settling seen
// frame by frame.
#include "apoyo_partida.h"

#include <queue>
#include <utility>

using namespace partida;

namespace {

// One fixed start time gives the same deal in every run. The tests rely on it: they look for a
// cell in the picture of one run and click it in another.
constexpr std::int64_t INICIO = 1700000000;

// The 0.2 seconds let the new game be dealt and drawn before the rest of the script acts on it.
std::string con_partida(const std::string& resto) {
    return "inicio " + std::to_string(INICIO) + "\ntecla S\nespera 0.2\n" + resto;
}

using Casilla = std::pair<int, int>;

// Breadth-first search over the four side neighbours; diagonals do not join cells. An empty
// starting cell gives an empty group, so its size is 0. This is worked out apart from the game's
// own code, to check that code against.
std::vector<Casilla> grupo_de(const Colores& c, Casilla desde) {
    std::vector<Casilla> grupo;
    const int color = c[desde.first][desde.second];
    if (color == 0) return grupo;
    std::array<std::array<bool, FILAS>, COLUMNAS> visto{};
    std::queue<Casilla> pendientes;
    pendientes.push(desde);
    visto[desde.first][desde.second] = true;
    while (!pendientes.empty()) {
        const auto [i, j] = pendientes.front();
        pendientes.pop();
        grupo.emplace_back(i, j);
        for (const auto& [di, dj] :
             {Casilla{1, 0}, Casilla{-1, 0}, Casilla{0, 1}, Casilla{0, -1}}) {
            const int ni = i + di, nj = j + dj;
            if (ni < 0 || ni >= COLUMNAS || nj < 0 || nj >= FILAS) continue;
            if (visto[ni][nj] || c[ni][nj] != color) continue;
            // Marked when queued, not when taken out; otherwise a cell reachable from two
            // neighbours would be queued twice and counted twice in the group's size.
            visto[ni][nj] = true;
            pendientes.emplace(ni, nj);
        }
    }
    return grupo;
}

// Works on its own copy of the board, so the caller's stays as it was.
Colores sin_grupo(Colores c, Casilla desde) {
    for (const auto& [i, j] : grupo_de(c, desde))
        c[i][j] = 0;
    return c;
}

// The first cell, in storage order, that passes the test, given the cell and
// the size of its group.
template <typename Condicion> Casilla busca(const Colores& c, Condicion cumple) {
    // Goes down each column before moving to the next one and skips empty cells, so the condition
    // never sees a group of size 0.
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j) {
            if (c[i][j] != 0 && cumple(Casilla{i, j}, grupo_de(c, {i, j}).size())) return {i, j};
        }
    }
    // Marks the test as failed but does not stop it; the caller goes on with cell {0, 0}.
    ADD_FAILURE() << "no such cell";
    return {0, 0};
}

std::string clic_en(Casilla c) {
    return partida::clic_en(c.first, c.second);
}

Colores tablero_inicial() {
    return tablero_de(corre(con_partida("")).pantalla);
}

// How many settling steps the game's own rules take to pack this board, driven
// as the play loop drives them.
int pasos_hasta_asentar(const Colores& colores) {
    // Rebuilds the game's matrix from the colours seen on screen, with the other two fields of
    // each cell at zero.
    matriz_t m{};
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j)
            m[i][j] = {0, 0, static_cast<std::int16_t>(colores[i][j])};
    }
    int pasos = 0;
    // The short circuit is part of the rule: ajusta_columnas runs only when ajusta_filas returned
    // 0, so one turn of the loop is one step of one kind. Calling both on every turn would merge
    // steps and give too low a count.
    while (ajusta_filas(&m[0][0]) != 0 || ajusta_columnas(&m[0][0]) != 0)
        ++pasos;
    return pasos;
}

} // namespace

TEST(Clic, OnAGroupEmptiesExactlyThatGroup) {
    const Colores antes = tablero_inicial();
    const Casilla objetivo = busca(antes, [](Casilla, std::size_t n) { return n >= 3; });
    Colores esperado = antes;
    for (const auto& [i, j] : grupo_de(antes, objetivo))
        esperado[i][j] = 0;
    // The script ends at the click with no wait after it, so the picture shows the hole before
    // anything falls into it. A wait here would compare a settled board with an unsettled
    // expectation.
    const Corrida c = corre(con_partida(clic_en(objetivo)));
    EXPECT_EQ(tablero_de(c.pantalla), esperado);
}

TEST(Clic, ThatFindsNothingToDoChangesNothing) {
    const Colores antes = tablero_inicial();
    const Casilla sola = busca(antes, [](Casilla, std::size_t n) { return n == 1; });
    const Pixeles inicial = corre(con_partida("")).pantalla;
    // A lone cell, the board's right and bottom border lines, and places
    // outside both the board and the counter box.
    for (const std::string& clic :
         {clic_en(sola), std::string("clic 600 250\n"), std::string("clic 300 400\n"),
          std::string("clic 50 50\n"), std::string("clic 620 460\n"), std::string("clic 279 50\n"),
          std::string("clic 401 50\n")}) {
        // One second stays well short of the first 5-second step of the clock, so the dial cannot
        // differ and the whole screen can be compared.
        const Corrida c = corre(con_partida(clic + "espera 1\n"));
        // The run ended because the script ran out, not because the click made the game finish.
        EXPECT_EQ(c.estado, GUION_AGOTADO) << clic;
        EXPECT_TRUE(misma_imagen(c.pantalla, inicial)) << clic;
    }
}

TEST(Clic, HoldingTheButtonOverManyPassesIsOneClick) {
    const Colores antes = tablero_inicial();
    const Casilla objetivo = busca(antes, [](Casilla, std::size_t n) { return n >= 2; });
    const std::size_t grupo = grupo_de(antes, objetivo).size();
    const std::string x = std::to_string(110 + 20 * objetivo.first);
    const std::string y = std::to_string(110 + 20 * objetivo.second);
    // The button goes down and is never released. If each pass counted as a click, whatever fell
    // under the pointer could go too, and fewer than 375 - grupo cells would be left.
    const Corrida c = corre(con_partida("raton " + x + " " + y + "\npulsa\nespera 3\n"));
    EXPECT_EQ(casillas_llenas(tablero_de(c.pantalla)), static_cast<int>(375 - grupo));
}

TEST(Clic, ClicksAreTakenWhileTheBoardSettles) {
    // The group whose removal takes the most settling steps, one per frame.
    const Colores antes = tablero_inicial();
    Casilla primero{0, 0};
    int mas_pasos = 0;
    // Used here to visit every cell, not to find one: the condition keeps the best candidate as it
    // goes and accepts only the bottom right cell, the last in order. That cell is full on a fresh
    // deal, so the search ends without reporting a failure.
    busca(antes, [&](Casilla c, std::size_t n) {
        const int pasos = n >= 2 ? pasos_hasta_asentar(sin_grupo(antes, c)) : 0;
        // Strictly greater, so among equal candidates the first one found stays.
        if (pasos > mas_pasos) {
            mas_pasos = pasos;
            primero = c;
        }
        return c == Casilla{COLUMNAS - 1, FILAS - 1};
    });
    ASSERT_GE(mas_pasos, 3);
    const std::size_t grupo = grupo_de(antes, primero).size();
    // Both runs below start with this same text, so the half-settled board seen in the first is
    // the one the second click meets in the other.
    const std::string prefijo = con_partida(clic_en(primero) + "espera 0.02\n");
    const Colores a_medias = tablero_de(corre(prefijo).pantalla);
    ASSERT_NE(pasos_hasta_asentar(a_medias), 0) << "the board should still be settling";
    const Casilla segundo = busca(a_medias, [](Casilla, std::size_t n) { return n >= 2; });
    const std::size_t otro = grupo_de(a_medias, segundo).size();
    const Corrida c = corre(prefijo + clic_en(segundo) + "espera 3\n");
    // Settling moves cells without removing them, so the final count depends only on the sizes of
    // the two groups.
    EXPECT_EQ(casillas_llenas(tablero_de(c.pantalla)), static_cast<int>(375 - grupo - otro));
}

TEST(Asentamiento, EverySettlingStepIsAFrameOfItsOwn) {
    const Colores antes = tablero_inicial();
    const Casilla objetivo = busca(antes, [](Casilla, std::size_t n) { return n >= 5; });
    // This run ends at the click, which gives the board just after the removal; the game's own
    // rules then say how many steps it still needs.
    const Corrida quitado = corre(con_partida(clic_en(objetivo)));
    const int pasos = pasos_hasta_asentar(tablero_de(quitado.pantalla));
    ASSERT_GT(pasos, 2);

    // Well within the five seconds before the first countdown step.
    const Corrida c = corre(con_partida(clic_en(objetivo) + "espera 2\n"), true);
    const Colores quitado_colores = tablero_de(quitado.pantalla);
    // Finds the first frame that shows the hole, then the first one after it that shows the final
    // board. With four steps and the hole in frame k, the settled board must be frame k + 4: two
    // steps sharing a frame would make the distance shorter, and a frame that moves nothing would
    // make it longer.
    std::size_t desde = 0;
    while (desde < c.fotogramas.size() && tablero_de(c.fotogramas[desde]) != quitado_colores) {
        ++desde;
    }
    ASSERT_LT(desde, c.fotogramas.size()) << "no frame shows the removal";
    const Colores asentado = tablero_de(c.pantalla);
    std::size_t hasta = desde;
    while (hasta < c.fotogramas.size() && tablero_de(c.fotogramas[hasta]) != asentado)
        ++hasta;
    ASSERT_LT(hasta, c.fotogramas.size());
    EXPECT_EQ(static_cast<int>(hasta - desde), pasos);
}

TEST(Bombas, TheCounterBoxArmsAndDisarmsWithoutSpending) {
    const Corrida armado = corre(con_partida("clic 340 50\n"));
    EXPECT_TRUE(igual_en(armado.pantalla, contador(10, 1), CONTADOR));
    // The second click lands on the box's top left corner, so the edge is tested as part of the
    // box. The count stays at 10 in both pictures.
    const Corrida desarmado = corre(con_partida("clic 340 50\nclic 280 30\n"));
    EXPECT_TRUE(igual_en(desarmado.pantalla, contador(10, 0), CONTADOR));
}

TEST(Bombas, ABombOnAnEmptyCellIsNotSpent) {
    const Colores antes = tablero_inicial();
    const Casilla objetivo = busca(antes, [](Casilla, std::size_t n) { return n >= 2; });
    const std::string prefijo = con_partida(clic_en(objetivo) + "espera 2\n");
    const Colores asentado = tablero_de(corre(prefijo).pantalla);
    Casilla vacia{-1, -1};
    // Cells fall downwards, so once the board has settled a gap shows in the top row; looking
    // along row 0 from the right is enough to find an empty cell.
    for (int i = COLUMNAS - 1; i >= 0 && vacia.first < 0; --i) {
        if (asentado[i][0] == 0) vacia = {i, 0};
    }
    ASSERT_GE(vacia.first, 0);
    const Corrida c = corre(prefijo + "clic 340 50\n" + clic_en(vacia) + "espera 0.5\n");
    EXPECT_TRUE(igual_en(c.pantalla, contador(10, 1), CONTADOR)) << "still armed, not spent";
    EXPECT_EQ(tablero_de(c.pantalla), asentado);
}

TEST(Bombas, ABombEmptiesItsCellAloneDisarmsAndCountsDown) {
    const Colores antes = tablero_inicial();
    const Casilla objetivo = busca(antes, [](Casilla, std::size_t n) { return n >= 3; });
    Colores esperado = antes;
    // The target belongs to a group of at least three, yet only its own cell is cleared, which
    // tells a bomb from an ordinary click. As there is no wait after the click, the board is seen
    // before it settles.
    esperado[objetivo.first][objetivo.second] = 0;
    const Corrida c = corre(con_partida("clic 340 50\n" + clic_en(objetivo)));
    EXPECT_EQ(tablero_de(c.pantalla), esperado);
    EXPECT_TRUE(igual_en(c.pantalla, contador(9, 0), CONTADOR));
}

TEST(Bombas, AfterTheTenthTheBoxIgnoresClicks) {
    std::string guion;
    // Bottom cells stay full: what is above falls into them.
    for (int i = 0; i < 10; ++i)
        guion += "clic 340 50\n" + partida::clic_en(i, 14) + "espera 0.3\n";
    const Corrida gastadas = corre(con_partida(guion));
    EXPECT_TRUE(igual_en(gastadas.pantalla, contador(0, 0), CONTADOR));
    // Ten bombs take one cell each: 375 - 10 = 365. Had any click acted as an ordinary one, it
    // would have removed a whole group or nothing.
    EXPECT_EQ(casillas_llenas(tablero_de(gastadas.pantalla)), 365);
    // With no bombs left, one more click on the box must leave it at 0 and disarmed.
    const Corrida c = corre(con_partida(guion + "clic 340 50\nespera 0.2\n"));
    EXPECT_TRUE(igual_en(c.pantalla, contador(0, 0), CONTADOR));
}
