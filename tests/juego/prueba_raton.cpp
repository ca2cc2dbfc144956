// The mouse functions over the driver behind interrupt 33h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "juego/raton.h"
#include "plataforma/interrupcion.h"
#include "plataforma/maquina.h"
#include "plataforma/virtual/maquina_virtual.h"

using namespace plataforma;

namespace {

// One reading as `lee_raton` fills it in; the defaulted comparison makes a test check position and
// both buttons together.
struct Leido {
    std::int16_t x, y, b1, b2;
    bool operator==(const Leido&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of `Leido`
// for failures to print readable values.
void PrintTo(const Leido& l, std::ostream* os) {
    *os << "(" << l.x << ", " << l.y << ", " << l.b1 << ", " << l.b2 << ")";
}

Leido lee() {
    Leido l{};
    lee_raton(&l.x, &l.y, &l.b1, &l.b2);
    return l;
}

class Raton : public ::testing::Test {
  protected:
    // Installs a machine for each test but does not reset the mouse, so each test calls
    // `inicializa_raton` before it relies on the driver's state.
    void SetUp() override {
        m = &MaquinaVirtual::instala();
        m->concede(3600 * MICROSEGUNDOS);
    }
    MaquinaVirtual* m = nullptr;
};

} // namespace

TEST(InicializaRaton, GivesTheButtonCountAsASignedInt) {
    struct Caso {
        bool instalado;
        std::uint16_t botones;
        std::int16_t esperado;
    };
    // 0xFFFF comes back as -1 because the 16 bits are read as signed; the last case sets two
    // buttons but no driver, and must still give 0.
    for (const Caso c : {Caso{true, 2, 2}, Caso{true, 3, 3}, Caso{true, 0xFFFF, -1},
                         Caso{true, 0, 0}, Caso{false, 2, 0}}) {
        MaquinaVirtual::Configuracion cfg;
        cfg.con_raton = c.instalado;
        cfg.botones_del_raton = c.botones;
        MaquinaVirtual::instala(cfg);
        EXPECT_EQ(inicializa_raton(), c.esperado)
            << "driver " << c.instalado << " buttons " << c.botones;
    }
}

TEST(InicializaRaton, WithoutADriverTheInterruptLeavesTheRegistersAsTheyWere) {
    MaquinaVirtual::Configuracion cfg;
    cfg.con_raton = false;
    MaquinaVirtual::instala(cfg);
    REGS r{};
    // Nonzero values, so that a handler that cleared or overwrote the registers would show.
    r.x.ax = 3;
    r.x.bx = 0x1234;
    int86(INTERRUPCION_RATON, &r, &r);
    EXPECT_EQ(r.x.ax, 3);
    EXPECT_EQ(r.x.bx, 0x1234);
}

// Shows beyond the first add nothing, so ten of them are undone by one hide. Hides add up on top
// of the hidden state a reset leaves: after "oo" one show is not enough, and three are.
TEST_F(Raton, ShowsDoNotPileUpButHidesDo) {
    // Each sequence runs after a reset; 'm' shows, 'o' hides.
    struct Caso {
        std::string llamadas;
        bool visible;
    };
    for (const Caso& c :
         {Caso{"", false}, Caso{"m", true}, Caso{"mmmmmmmmmmo", false}, Caso{"mmmmmmmmmmom", true},
          Caso{"oom", false}, Caso{"oommm", true}, Caso{"mo", false}}) {
        inicializa_raton();
        for (const char llamada : c.llamadas)
            llamada == 'm' ? visualiza_raton() : oculta_raton();
        EXPECT_EQ(raton().visible(), c.visible) << "after reset and '" << c.llamadas << "'";
    }
}

TEST_F(Raton, ButtonChangesBetweenReadsComeOnePerReadWhereTheyHappened) {
    inicializa_raton();
    m->mueve_raton(10, 20);
    m->pulsa(BOTON_IZQUIERDO); // a tap: down and up before the next read
    m->mueve_raton(11, 21);
    m->suelta(BOTON_IZQUIERDO);
    m->mueve_raton(12, 22);
    m->pulsa(BOTON_IZQUIERDO); // and down again at once
    // A move alone queues nothing: this position appears only in the fourth read, after the three
    // button changes have been taken, and reading it again gives the same.
    m->mueve_raton(300, 200);
    EXPECT_EQ(lee(), (Leido{10, 20, 1, 0}));
    EXPECT_EQ(lee(), (Leido{11, 21, 0, 0}));
    EXPECT_EQ(lee(), (Leido{12, 22, 1, 0}));
    EXPECT_EQ(lee(), (Leido{300, 200, 1, 0})) << "with nothing pending, the current state";
    EXPECT_EQ(lee(), (Leido{300, 200, 1, 0}));
}

TEST_F(Raton, ReportsBothButtonsAndIgnoresTheMiddleOne) {
    inicializa_raton();
    m->mueve_raton(5, 6);
    m->pulsa(BOTON_CENTRAL);
    EXPECT_EQ(lee(), (Leido{5, 6, 0, 0}));
    m->pulsa(BOTON_IZQUIERDO | BOTON_DERECHO);
    EXPECT_EQ(lee(), (Leido{5, 6, 1, 1}));
    m->suelta(BOTON_IZQUIERDO);
    EXPECT_EQ(lee(), (Leido{5, 6, 0, 1}));
}

TEST_F(Raton, ReadsWhetherThePointerIsShownOrHiddenAndStaysOnTheScreen) {
    inicializa_raton();
    oculta_raton();
    // Positions are clamped to 0..639 by 0..479, so -50 becomes 0 and 9999 becomes 479, even while
    // the pointer is hidden.
    m->mueve_raton(-50, 9999);
    EXPECT_EQ(lee(), (Leido{0, 479, 0, 0}));
    visualiza_raton();
    visualiza_raton();
    m->mueve_raton(700, -1);
    EXPECT_EQ(lee(), (Leido{639, 0, 0, 0}));
}

TEST_F(Raton, AFullQueueOfChangesKeepsTheOldestAndTheLatestState) {
    inicializa_raton();
    // Each turn makes two changes, so the queue overflows; the ones kept are the first, which
    // alternate from a press, hence 1 at even reads.
    for (std::size_t i = 0; i < DriverRaton::CAPACIDAD + 5; ++i) {
        m->pulsa(BOTON_IZQUIERDO);
        m->suelta(BOTON_IZQUIERDO);
    }
    // Arrives with the queue full, so it is seen only as the current state once the queue has been
    // drained.
    m->pulsa(BOTON_IZQUIERDO);
    for (std::size_t i = 0; i < DriverRaton::CAPACIDAD; ++i) {
        EXPECT_EQ(lee().b1, i % 2 == 0 ? 1 : 0) << "change " << i;
    }
    EXPECT_EQ(lee().b1, 1) << "the button is down now";
}
