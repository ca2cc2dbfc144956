#include "interrupcion.h"

#include "maquina.h"

namespace plataforma {

namespace {

enum FuncionRaton : std::uint16_t { reinicio = 0, mostrar = 1, ocultar = 2, leer = 3 };

void atiende_raton(REGS& r) {
    DriverRaton& d = raton();
    if (!d.instalado) {
        // Nobody answers the interrupt: the registers come back unchanged,
        // and a reset finds AX 0 as the sign that no driver is there.
        if (r.x.ax == reinicio) r.x.ax = 0;
        return;
    }
    switch (r.x.ax) {
    case reinicio:
        d.reinicia();
        r.x.ax = 0xFFFF;
        r.x.bx = d.numero_de_botones;
        break;
    case mostrar:
        d.muestra();
        break;
    case ocultar:
        d.oculta();
        break;
    case leer: {
        punto_de_espera(Sondeo::raton);
        const DriverRaton::Lectura l = d.lee();
        r.x.bx = l.botones;
        r.x.cx = static_cast<std::uint16_t>(l.x);
        r.x.dx = static_cast<std::uint16_t>(l.y);
        break;
    }
    default:
        break;
    }
}

} // namespace

int int86(int intno, union REGS* inregs, union REGS* outregs) {
    REGS r = *inregs;
    if (intno == INTERRUPCION_RATON) atiende_raton(r);
    r.x.cflag = 0;
    *outregs = r;
    return r.x.ax;
}

} // namespace plataforma
