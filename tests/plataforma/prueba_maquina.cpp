// The seam shared by both machines: the key queue, the pacing of presents and
// waits, the console, and the clock and generator behind it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/tiempo.h"
#include "plataforma/virtual/maquina_virtual.h"

using namespace plataforma;

namespace {

// Integer division drops any remainder, so this serves for limits on elapsed time; exact tick
// starts come from comienzo_del_tick.
constexpr std::int64_t UN_TICK = MICROSEGUNDOS / FOTOGRAMAS_POR_SEGUNDO;

class ConPantalla : public ::testing::Test {
  protected:
    // The observer notes the machine time of each present, and is set after initgraph. It captures
    // this, so it must not be called once the fixture is gone.
    void SetUp() override {
        m = &MaquinaVirtual::instala();
        int driver = DETECCION_AUTOMATICA, modo = 0;
        initgraph(&driver, &modo, "");
        // Plenty of time: these tests poll, they do not script.
        m->concede(3600 * MICROSEGUNDOS);
        m->pon_observador([this](const Pixeles&, bool) { presentes.push_back(m->ahora_us()); });
    }
    // Presenting depends on the flag and not on the pixels, so raising it is enough to stand for a
    // drawing.
    void dibuja() { pantalla().cambiada = true; }

    MaquinaVirtual* m = nullptr;
    std::vector<std::int64_t> presentes;
};

} // namespace

TEST(ColaTeclas, KeepsOrderAndDropsWhatDoesNotFit) {
    ColaTeclas cola;
    // The capacity is 64, so codes 64 to 69 find no room and are lost while the older ones stay in
    // order.
    for (int i = 0; i < 70; ++i)
        cola.pon(static_cast<std::uint8_t>(i));
    ASSERT_EQ(cola.cuantas(), ColaTeclas::CAPACIDAD);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(cola.toma(), i) << "queued codes are never overwritten";
    EXPECT_TRUE(cola.vacia());
}

TEST(ColaTeclas, AnExtendedKeyGoesInWholeOrNotAtAll) {
    ColaTeclas cola;
    // Leaves 63 keys and one free place. An extended key needs two, the 0 and its code, so it is
    // refused until a key is taken out.
    for (std::size_t i = 0; i + 1 < ColaTeclas::CAPACIDAD; ++i)
        cola.pon('a');
    cola.pon_extendida(80);
    EXPECT_EQ(cola.cuantas(), ColaTeclas::CAPACIDAD - 1) << "half a key would turn 80 into 'P'";
    cola.toma();
    cola.pon_extendida(80);
    ASSERT_EQ(cola.cuantas(), ColaTeclas::CAPACIDAD);
    // Takes 61 of the 64 entries, leaving the last 'a' and the two halves of the extended key.
    for (std::size_t i = 0; i + 3 < ColaTeclas::CAPACIDAD; ++i)
        cola.toma();
    EXPECT_EQ(cola.toma(), 'a');
    EXPECT_EQ(cola.toma(), 0);
    EXPECT_EQ(cola.toma(), 80);
}

TEST_F(ConPantalla, KbhitLeavesTheKeyQueued) {
    EXPECT_EQ(kbhit(), 0);
    m->teclea('S');
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'S');
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(ConPantalla, ExtendedKeysComeAsZeroThenTheScanCode) {
    m->teclea_extendida(83);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 83);
}

TEST_F(ConPantalla, EachPollAfterADrawingPresentsOneFrameAtMostOnePerTick) {
    constexpr int N = 30;
    for (int i = 0; i < N; ++i) {
        dibuja();
        kbhit();
    }
    ASSERT_EQ(static_cast<int>(presentes.size()), N);
    // Thirty different ticks mean that no two presents share one, and a span of 29 from first to
    // last means that none was left out.
    std::set<std::int64_t> ticks;
    for (const std::int64_t t : presentes)
        ticks.insert(tick_de(t));
    EXPECT_EQ(static_cast<int>(ticks.size()), N) << "two presents in one frame";
    EXPECT_EQ(*ticks.rbegin() - *ticks.begin(), N - 1) << "a frame was skipped";
    EXPECT_EQ(fotogramas_presentados(), N);
}

TEST_F(ConPantalla, AnIdlePollPresentsNothingAndWaitsForTheNextTick) {
    // The first poll uses up the pending drawing, so the one measured below has nothing to show.
    // It should wake at the start of the next tick, give or take the cost of the poll itself.
    dibuja();
    kbhit();
    presentes.clear();
    const std::int64_t antes = m->ahora_us();
    kbhit();
    EXPECT_TRUE(presentes.empty());
    EXPECT_EQ(tick_de(m->ahora_us()), tick_de(antes) + 1);
    EXPECT_LE(m->ahora_us() - comienzo_del_tick(tick_de(antes) + 1),
              MaquinaVirtual::COSTE_DE_SONDEO_US);
}

// The fixture is not used because it grants an hour at the outset. Here the grant runs out during
// the wait, and that is when the director types the key.
TEST(Ritmo, InputArrivingCutsTheWaitShort) {
    auto& m = MaquinaVirtual::instala();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    // The key arrives a quarter of a frame into the wait.
    m.concede(UN_TICK / 4);
    m.pon_director([](MaquinaVirtual& mv) {
        mv.teclea('x');
        mv.concede(3600 * MICROSEGUNDOS);
        return true;
    });
    EXPECT_EQ(kbhit(), 0) << "presents the cleared screen at once";
    EXPECT_NE(kbhit(), 0);
    EXPECT_LT(m.ahora_us(), UN_TICK / 2);
}

// A loop that keeps polling and finds nothing new is at rest: it wakes at
// the next whole second instead of every tick, and still sees each second
// within a tick of its start, and input at once.
TEST_F(ConPantalla, AnIdleLoopRestsUntilTheNextSecondButNotPastIt) {
    std::vector<std::int64_t> segundos_vistos;
    int polls = 0;
    // The limit is checked before polling, so the last poll may wake at second 3 and add it to the
    // list.
    while (m->ahora_us() < 3 * MICROSEGUNDOS) {
        kbhit();
        ++polls;
        // The struct keyword is needed because a function called time hides the type.
        struct time t {};
        gettime(&t);
        if (segundos_vistos.empty() || segundos_vistos.back() != t.ti_sec) {
            segundos_vistos.push_back(t.ti_sec);
            EXPECT_LE(m->ahora_us() % MICROSEGUNDOS, UN_TICK + MaquinaVirtual::COSTE_DE_SONDEO_US)
                << "second " << int(t.ti_sec) << " seen late";
        }
    }
    EXPECT_EQ(segundos_vistos, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_LT(polls, 3 * 10) << "an idle loop still polls every tick";
}

TEST_F(ConPantalla, InputOrADrawingEndsTheRest) {
    // Enough idle polls to bring the loop to rest. After the drawing one poll presents and the
    // next may wait for a tick; if the rest went on, that second wait could last until the next
    // whole second.
    for (int i = 0; i < 10; ++i)
        kbhit();
    const std::int64_t antes = m->ahora_us();
    dibuja();
    kbhit(); // presents
    kbhit();
    EXPECT_LE(m->ahora_us() - antes, 2 * UN_TICK + 2 * MaquinaVirtual::COSTE_DE_SONDEO_US)
        << "a drawing did not end the rest";
}

TEST(Ritmo, AKeyEndsTheRestAtOnce) {
    auto& m = MaquinaVirtual::instala();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    // Half a second of polling, well into the rest, then a key.
    constexpr std::int64_t LLEGADA = MICROSEGUNDOS / 2;
    // The grant sets the moment of arrival: the director runs when this half second is used up.
    // The few polls counted show that the loop was resting, and the time measured from LLEGADA
    // shows that the key woke it.
    m.concede(LLEGADA);
    m.pon_director([](MaquinaVirtual& mv) {
        mv.teclea('x');
        mv.concede(3600 * MICROSEGUNDOS);
        return true;
    });
    int polls = 0;
    while (kbhit() == 0)
        ++polls;
    EXPECT_LT(polls, 10) << "not at rest";
    EXPECT_LT(m.ahora_us() - LLEGADA, UN_TICK / 2) << "the key waited for the end of the rest";
}

// A loop at rest that takes a key has not shown yet what the key does: the
// polls after it wait a tick, not until the next second.
TEST(Ritmo, AKeyTheLoopTakesEndsTheRest) {
    auto& m = MaquinaVirtual::instala();
    int driver = DETECCION_AUTOMATICA, modo = 0;
    initgraph(&driver, &modo, "");
    m.concede(MICROSEGUNDOS / 2);
    m.pon_director([](MaquinaVirtual& mv) {
        mv.teclea('x');
        mv.concede(3600 * MICROSEGUNDOS);
        return true;
    });
    // The loop polls the keyboard and the mouse in turn, and both kinds of poll count towards the
    // rest.
    for (;;) {
        if (kbhit() != 0) {
            EXPECT_EQ(getch(), 'x');
            break;
        }
        punto_de_espera(Sondeo::raton);
    }
    // Measured from the moment the key is read. About half a second is left until the next whole
    // second, so polls that still rested would go far over the limit of two ticks.
    const std::int64_t leida = m.ahora_us();
    punto_de_espera(Sondeo::raton);
    kbhit();
    EXPECT_LE(m.ahora_us() - leida, 2 * UN_TICK + 2 * MaquinaVirtual::COSTE_DE_SONDEO_US)
        << "the polls after a key rested";
}

TEST_F(ConPantalla, ShowingOrHidingThePointerIsPresentedToo) {
    dibuja();
    kbhit();
    presentes.clear();
    // Nothing is drawn after the list is cleared, so the present that follows can come from the
    // pointer alone.
    raton().reinicia();
    raton().muestra();
    kbhit();
    ASSERT_EQ(presentes.size(), 1U);
    EXPECT_TRUE(m->puntero_presentado());
}

TEST_F(ConPantalla, ClrscrWithTheScreenOpenClearsIt) {
    // The assertion in the loop stops at the first wrong pixel instead of reporting one failure
    // per pixel.
    pantalla().pixeles.fill(7);
    clrscr();
    for (const std::uint8_t p : pantalla().pixeles)
        ASSERT_EQ(p, 0);
}

TEST(Consola, WithoutAScreenTextGoesToTheConsoleAndKeysComeFromIt) {
    MaquinaVirtual::Configuracion sin_pantalla;
    sin_pantalla.con_pantalla = false;
    auto& m = MaquinaVirtual::instala(sin_pantalla);
    m.teclea('q');
    // The namespace is spelled out to choose this printf over the one in the C library. No call to
    // initgraph comes first, so the text has no graphics screen to go to.
    plataforma::printf("Error: %s\n", "texto");
    EXPECT_EQ(m.consola(), "Error: texto\n");
    EXPECT_EQ(getch(), 'q');
}

TEST(Consola, ExitEndsTheProgramWithItsStatus) {
    MaquinaVirtual::instala();
    // Here exit throws instead of ending the process, which lets the test look at the status. FAIL
    // is reached if the call returns.
    try {
        plataforma::exit(3);
        FAIL();
    } catch (const FinDelPrograma& fin) {
        EXPECT_EQ(fin.estado, 3);
    }
}

TEST(Generador, StaysWithinRangeAndRepeatsForTheSameSeed) {
    MaquinaVirtual::instala();
    // Steps of 97 sample 676 seeds across the 16-bit range, with 200 numbers from each.
    for (unsigned semilla = 0; semilla < 65536; semilla += 97) {
        plataforma::srand(semilla);
        for (int i = 0; i < 200; ++i) {
            const int r = plataforma::rand();
            ASSERT_GE(r, 0);
            ASSERT_LE(r, 32767);
        }
    }
    plataforma::srand(1234);
    std::vector<int> primera;
    for (int i = 0; i < 50; ++i)
        primera.push_back(plataforma::rand());
    // 1234 + 65536 = 66770 has the same low 16 bits as 1234, so the sequence must repeat.
    plataforma::srand(1234 + 65536); // only the low 16 bits seed
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(plataforma::rand(), primera[i]);
}

TEST(Generador, FollowsTheLinearCongruentialRule) {
    MaquinaVirtual::instala();
    plataforma::srand(1);
    std::uint32_t siguiente = 1;
    for (int i = 0; i < 5; ++i) {
        // The unsigned 32-bit product wraps, which is part of the rule. From seed 1 the first
        // state is 1103527590, whose upper half gives 16838.
        siguiente = siguiente * 1103515245U + 12345U;
        EXPECT_EQ(plataforma::rand(), static_cast<int>((siguiente / 65536U) % 32768U));
    }
}

TEST(Generador, AFixedValueReplacesTheSequenceUntilCleared) {
    MaquinaVirtual::instala();
    fija_azar(0);
    EXPECT_EQ(plataforma::rand(), 0);
    EXPECT_EQ(plataforma::rand(), 0);
    // A value of -1 lifts the fixed number, after which the seed decides the sequence again.
    fija_azar(-1);
    plataforma::srand(7);
    const int a = plataforma::rand();
    plataforma::srand(7);
    EXPECT_EQ(plataforma::rand(), a);
}

TEST(Reloj, TimeOfDayAndCalendarTimeFollowTheMachine) {
    MaquinaVirtual::Configuracion cfg;
    cfg.inicio_s = 1700000000; // 2023-11-14 22:13:20 UTC
    auto& m = MaquinaVirtual::instala(cfg);
    struct time t {};
    gettime(&t);
    EXPECT_EQ(t.ti_hour, 22);
    EXPECT_EQ(t.ti_min, 13);
    EXPECT_EQ(t.ti_sec, 20);
    EXPECT_EQ(t.ti_hund, 0);
    // The time is both returned and stored through the pointer, and the two must agree.
    std::int32_t guardado = 0;
    EXPECT_EQ(plataforma::time(&guardado), 1700000000);
    EXPECT_EQ(guardado, 1700000000);

    m.concede(41 * MICROSEGUNDOS);
    // The argument is a moment on the machine's clock, not a length of time. At 39.57 s after
    // 22:13:20 the clock reads 22:13:59.57, and at 40 s it reads 22:14:00. The 41 seconds granted
    // cover both waits.
    m.espera(39'570'000);
    gettime(&t);
    EXPECT_EQ(t.ti_min, 13);
    EXPECT_EQ(t.ti_sec, 59);
    EXPECT_EQ(t.ti_hund, 57);
    // The seconds wrap to 0 at the minute, never reaching 60.
    m.espera(40'000'000);
    gettime(&t);
    EXPECT_EQ(t.ti_min, 14);
    EXPECT_EQ(t.ti_sec, 0);
}
