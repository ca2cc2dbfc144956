// The register-passing software interrupt call, and the mouse driver that
// answers interrupt 33h behind it.
#pragma once

#include <cstdint>

namespace plataforma {

struct WORDREGS {
    std::uint16_t ax, bx, cx, dx, si, di, cflag, flags;
};

struct BYTEREGS {
    std::uint8_t al, ah, bl, bh, cl, ch, dl, dh;
};

union REGS {
    WORDREGS x;
    BYTEREGS h;
};

constexpr int INTERRUPCION_RATON = 0x33;

// Loads the registers from inregs, issues the interrupt and stores the
// registers and the carry flag into outregs. Gives AX after the call.
int int86(int intno, union REGS* inregs, union REGS* outregs);

} // namespace plataforma
