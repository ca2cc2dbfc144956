// The real machine without a window: which key-downs reach the game, when
// there is no display to open, and the console it reads before the window
// opens (a pipe, a closed input, a terminal in raw mode).
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/sdl/maquina_sdl.h"
#include "plataforma/sdl/saltos_del_puntero.h"
#include "plataforma/sdl/teclado_sdl.h"

using namespace plataforma;

namespace {

struct CasoTecla {
    const char* que;
    SDL_Keycode tecla;
    Uint16 modificadores;
    std::optional<CodigoDeTecla> esperado;
};

std::ostream& operator<<(std::ostream& os, const CasoTecla& c) {
    return os << c.que;
}

constexpr std::optional<CodigoDeTecla> NADA = std::nullopt;
constexpr std::optional<CodigoDeTecla> caracter(std::uint8_t c) {
    return CodigoDeTecla{false, c};
}
constexpr std::optional<CodigoDeTecla> scan(std::uint8_t s) {
    return CodigoDeTecla{true, s};
}

class Teclado : public ::testing::TestWithParam<CasoTecla> {};

} // namespace

TEST_P(Teclado, KeyDownGivesOnlyWhatNoTextInputCarries) {
    const CasoTecla& c = GetParam();
    const auto codigo = codigo_sin_texto(c.tecla, c.modificadores);
    ASSERT_EQ(codigo.has_value(), c.esperado.has_value());
    if (!codigo) return;
    EXPECT_EQ(codigo->extendida, c.esperado->extendida);
    EXPECT_EQ(codigo->codigo, c.esperado->codigo);
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, Teclado,
    ::testing::Values(
        // Printable keys come from their text input, never from the key-down.
        CasoTecla{"s", SDLK_s, KMOD_NONE, NADA}, CasoTecla{"S", SDLK_s, KMOD_LSHIFT, NADA},
        CasoTecla{"space", SDLK_SPACE, KMOD_NONE, NADA},
        CasoTecla{"keypad digit with Num Lock", SDLK_KP_8, KMOD_NUM, NADA},
        // Modifiers alone give nothing.
        CasoTecla{"shift", SDLK_LSHIFT, KMOD_LSHIFT, NADA},
        CasoTecla{"alt", SDLK_LALT, KMOD_LALT, NADA},
        CasoTecla{"ctrl", SDLK_RCTRL, KMOD_RCTRL, NADA},
        CasoTecla{"escape", SDLK_ESCAPE, KMOD_NONE, caracter(27)},
        CasoTecla{"enter", SDLK_RETURN, KMOD_NONE, caracter(13)},
        CasoTecla{"keypad enter", SDLK_KP_ENTER, KMOD_NUM, caracter(13)},
        CasoTecla{"backspace", SDLK_BACKSPACE, KMOD_NONE, caracter(8)},
        CasoTecla{"tab", SDLK_TAB, KMOD_NONE, caracter(9)},
        // Delete is 127 as a keycode, among the characters, yet has none.
        CasoTecla{"delete", SDLK_DELETE, KMOD_NONE, scan(83)},
        CasoTecla{"up", SDLK_UP, KMOD_NONE, scan(72)},
        CasoTecla{"down", SDLK_DOWN, KMOD_NONE, scan(80)},
        CasoTecla{"left", SDLK_LEFT, KMOD_NONE, scan(75)},
        CasoTecla{"right", SDLK_RIGHT, KMOD_NONE, scan(77)},
        CasoTecla{"home", SDLK_HOME, KMOD_NONE, scan(71)},
        CasoTecla{"end", SDLK_END, KMOD_NONE, scan(79)},
        CasoTecla{"page up", SDLK_PAGEUP, KMOD_NONE, scan(73)},
        CasoTecla{"page down", SDLK_PAGEDOWN, KMOD_NONE, scan(81)},
        CasoTecla{"insert", SDLK_INSERT, KMOD_NONE, scan(82)},
        CasoTecla{"F1", SDLK_F1, KMOD_NONE, scan(59)},
        CasoTecla{"F10", SDLK_F10, KMOD_NONE, scan(68)},
        CasoTecla{"F11", SDLK_F11, KMOD_NONE, scan(133)},
        CasoTecla{"F12", SDLK_F12, KMOD_NONE, scan(134)},
        CasoTecla{"keypad 2 without Num Lock", SDLK_KP_2, KMOD_NONE, scan(80)},
        CasoTecla{"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, scan(83)}));

TEST(AtajoDePantallaCompleta, IsAltWithEitherEnter) {
    EXPECT_TRUE(es_atajo_de_pantalla_completa(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(es_atajo_de_pantalla_completa(SDLK_RETURN, KMOD_RALT | KMOD_NUM));
    EXPECT_TRUE(es_atajo_de_pantalla_completa(SDLK_KP_ENTER, KMOD_LALT));
    EXPECT_FALSE(es_atajo_de_pantalla_completa(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(es_atajo_de_pantalla_completa(SDLK_RETURN, KMOD_LCTRL | KMOD_LSHIFT));
    EXPECT_FALSE(es_atajo_de_pantalla_completa(SDLK_a, KMOD_LALT));
}

// The motions that the window's own moves of the system pointer cause are
// not the player's, however many moves come before the first motion: keys
// that arrive together move it once each, and a motion taken as the mouse's
// would put the game's pointer back at an earlier cell.
TEST(SaltosDelPuntero, EveryMoveIsKnownWhenItsMotionComesLater) {
    SaltosDelPuntero saltos;
    for (int i = 0; i < 5; ++i)
        saltos.anota({100 + 40 * i, 220});
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(saltos.es_de_un_salto({100 + 40 * i, 220})) << i;
    EXPECT_EQ(saltos.pendientes(), 0u);
    // Once seen, a motion to the same place is the player's.
    EXPECT_FALSE(saltos.es_de_un_salto({260, 220}));
}

TEST(SaltosDelPuntero, ThePlayersMotionsAreTheirsAndAMoveWithoutMotionIsForgotten) {
    SaltosDelPuntero saltos;
    saltos.anota({10, 10});
    EXPECT_FALSE(saltos.es_de_un_salto({11, 10}));
    // The move to (10, 10) went where the pointer was and caused no motion:
    // the next move's motion forgets it.
    saltos.anota({50, 10});
    EXPECT_TRUE(saltos.es_de_un_salto({50, 10}));
    EXPECT_FALSE(saltos.es_de_un_salto({10, 10}));
    // Bounded: the oldest goes first.
    for (int i = 0; i < static_cast<int>(SaltosDelPuntero::CAPACIDAD) + 3; ++i)
        saltos.anota({i, 0});
    EXPECT_EQ(saltos.pendientes(), SaltosDelPuntero::CAPACIDAD);
    EXPECT_FALSE(saltos.es_de_un_salto({0, 0}));
    EXPECT_TRUE(saltos.es_de_un_salto({3, 0}));
}

namespace {

struct CasoPantalla {
    const char* que;
    // Null: unset.
    const char* driver_pedido;
    int esperado;
};

std::ostream& operator<<(std::ostream& os, const CasoPantalla& c) {
    return os << c.que;
}

class SinPantalla : public ::testing::TestWithParam<CasoPantalla> {};

} // namespace

TEST_P(SinPantalla, InitgraphFailsOnlyWhereNoWindowCanBeSeen) {
    const CasoPantalla& c = GetParam();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // As the window tests do: no OpenGL, whose libraries leak at exit.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (c.driver_pedido) {
        setenv("SDL_VIDEODRIVER", c.driver_pedido, 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    instala_maquina_sdl();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    EXPECT_EQ(graphresult(), c.esperado);
    EXPECT_EQ(pantalla().abierta, c.esperado == RESULTADO_CORRECTO);
    if (c.esperado == SIN_PANTALLA) {
        EXPECT_STREQ(grapherrormsg(SIN_PANTALLA), "Graphics hardware not detected");
    }
    // Closes the window or what SDL opened while trying.
    instala_maquina(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SinPantalla,
                         ::testing::Values(
                             // SDL would fall back to an invisible offscreen window.
                             CasoPantalla{"nothing asked for, no display", nullptr, SIN_PANTALLA},
                             CasoPantalla{"x11 asked for, no display", "x11", SIN_PANTALLA},
                             // Asked for by name, an invisible window is what the user wants.
                             CasoPantalla{"offscreen asked for", "offscreen", RESULTADO_CORRECTO},
                             CasoPantalla{"offscreen asked for after x11", "x11,Offscreen",
                                          RESULTADO_CORRECTO},
                             CasoPantalla{"dummy asked for", "dummy", RESULTADO_CORRECTO}));

namespace {

// The console reads standard input, so each test puts something there and
// puts the real one back afterwards.
class Consola : public ::testing::Test {
  protected:
    void SetUp() override {
        entrada_original = dup(STDIN_FILENO);
        ASSERT_GE(entrada_original, 0);
        instala_maquina_sdl();
    }
    void TearDown() override {
        instala_maquina(nullptr);
        dup2(entrada_original, STDIN_FILENO);
        close(entrada_original);
        if (maestro >= 0) close(maestro);
        if (esclavo >= 0) close(esclavo);
    }
    void entrada_de(int fd) {
        ASSERT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
        close(fd);
    }
    void abre_terminal() {
        maestro = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(maestro, 0);
        ASSERT_EQ(grantpt(maestro), 0);
        ASSERT_EQ(unlockpt(maestro), 0);
        esclavo = open(ptsname(maestro), O_RDWR | O_NOCTTY);
        ASSERT_GE(esclavo, 0);
        ASSERT_EQ(tcgetattr(esclavo, &antes), 0);
        ASSERT_NE(antes.c_lflag & ECHO, 0u);
        ASSERT_EQ(dup2(esclavo, STDIN_FILENO), STDIN_FILENO);
    }
    bool terminal_en_crudo() {
        struct termios t;
        return tcgetattr(esclavo, &t) == 0 && (t.c_lflag & (ICANON | ECHO)) == 0;
    }
    // Reads n keys in another thread, typing the bytes only once the reader
    // has put the terminal in raw mode, as a player would.
    std::vector<int> teclea(const std::string& bytes, std::size_t n) {
        std::vector<int> codigos;
        std::thread lector([&] {
            for (std::size_t i = 0; i < n; ++i)
                codigos.push_back(maquina().lee_consola());
        });
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!terminal_en_crudo() && std::chrono::steady_clock::now() < limite) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(terminal_en_crudo());
        EXPECT_EQ(write(maestro, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        lector.join();
        return codigos;
    }
    void espera_terminal_restaurado() {
        struct termios despues;
        ASSERT_EQ(tcgetattr(esclavo, &despues), 0);
        EXPECT_EQ(despues.c_lflag, antes.c_lflag);
        EXPECT_EQ(despues.c_iflag, antes.c_iflag);
        EXPECT_EQ(despues.c_cc[VMIN], antes.c_cc[VMIN]);
    }
    bool hubo_eco() {
        struct pollfd p {
            maestro, POLLIN, 0
        };
        return poll(&p, 1, 0) > 0;
    }

    int entrada_original = -1;
    int maestro = -1;
    int esclavo = -1;
    struct termios antes {};
};

} // namespace

TEST_F(Consola, APipeGivesItsBytesAndThenEndOfInputAtOnce) {
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const char bytes[] = "a\xA4\n";
    ASSERT_EQ(write(tubo[1], bytes, 3), 3);
    close(tubo[1]);
    entrada_de(tubo[0]);
    EXPECT_EQ(maquina().lee_consola(), 'a');
    EXPECT_EQ(maquina().lee_consola(), 0xA4);
    EXPECT_EQ(maquina().lee_consola(), '\n');
    EXPECT_EQ(maquina().lee_consola(), -1);
    EXPECT_EQ(maquina().lee_consola(), -1);
}

TEST_F(Consola, AClosedInputIsEndOfInput) {
    close(STDIN_FILENO);
    EXPECT_EQ(maquina().lee_consola(), -1);
}

TEST_F(Consola, ATerminalGivesKeysWithoutEchoAndIsPutBack) {
    abre_terminal();
    struct Caso {
        const char* que;
        std::string bytes;
        std::vector<int> esperado;
    };
    const Caso casos[] = {
        {"a letter, no line end needed", "S", {'S'}},
        {"enter", "\r", {13}},
        {"backspace, sent as DEL", "\x7f", {8}},
        {"down arrow", "\x1b[B", {0, 80}},
        {"delete", "\x1b[3~", {0, 83}},
        {"F1", "\x1bOP", {0, 59}},
        {"F12", "\x1b[24~", {0, 134}},
        {"a lone escape", "\x1b", {27}},
        {"\xc3\xb1 in UTF-8", "\xc3\xb1", {164}},
        {"a character without a byte is skipped",
         "\xe2\x82\xac"
         "x",
         {'x'}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(teclea(c.bytes, c.esperado.size()), c.esperado) << c.que;
        EXPECT_FALSE(hubo_eco()) << c.que;
        espera_terminal_restaurado();
    }
}

TEST_F(Consola, ASignalDuringTheReadPutsTheTerminalBack) {
    abre_terminal();
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        maquina().lee_consola();
        _exit(0);
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!terminal_en_crudo() && std::chrono::steady_clock::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(terminal_en_crudo());
    kill(hijo, SIGTERM);
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    // The program still ends by the signal, as it would have without us.
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM);
    espera_terminal_restaurado();
}
