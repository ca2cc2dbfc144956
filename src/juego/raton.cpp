/*
 * Each call zeroes a register block, puts a function number in AX, raises the mouse interrupt and
 * reads any answer from the same block, which serves as both input and output.
 */
#include "raton.h"

#include "plataforma/interrupcion.h"

namespace {

// Driver functions, in AX.
constexpr std::uint16_t REINICIA = 0;
constexpr std::uint16_t MUESTRA = 1;
constexpr std::uint16_t OCULTA = 2;
constexpr std::uint16_t LEE = 3;

void llama_al_driver(plataforma::REGS& registros) {
    plataforma::int86(plataforma::INTERRUPCION_RATON, &registros, &registros);
}

} // namespace

std::int16_t inicializa_raton() {
    plataforma::REGS registros{};
    registros.x.ax = REINICIA;
    llama_al_driver(registros);
    // REINICIA is itself 0, so an AX that the call leaves untouched also counts as no driver.
    if (registros.x.ax == 0) return 0;
    return static_cast<std::int16_t>(registros.x.bx);
}

void visualiza_raton() {
    plataforma::REGS registros{};
    registros.x.ax = MUESTRA;
    llama_al_driver(registros);
}

void oculta_raton() {
    plataforma::REGS registros{};
    registros.x.ax = OCULTA;
    llama_al_driver(registros);
}

void lee_raton(std::int16_t* x, std::int16_t* y, std::int16_t* b1, std::int16_t* b2) {
    plataforma::REGS registros{};
    registros.x.ax = LEE;
    // BX comes back as a bit mask, bit 0 for b1 and bit 1 for b2: a value of 3 sets both.
    llama_al_driver(registros);
    *x = static_cast<std::int16_t>(registros.x.cx);
    *y = static_cast<std::int16_t>(registros.x.dx);
    *b1 = (registros.x.bx & 1) != 0 ? 1 : 0;
    *b2 = (registros.x.bx & 2) != 0 ? 1 : 0;
}
