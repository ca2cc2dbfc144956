#include "consola.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "grabadora.h"
#include "maquina.h"

namespace plataforma {

namespace {

int tecla_de_consola() {
    // At end of input there is no key to wait for; the caller goes on.
    const int c = maquina().lee_consola();
    graba_tecla_de_consola(c);
    return c < 0 ? 0 : c;
}

} // namespace

int kbhit() {
    if (!pantalla().abierta) return 0;
    punto_de_espera(Sondeo::teclado);
    return teclas().vacia() ? 0 : 1;
}

int getch() {
    if (!pantalla().abierta) return tecla_de_consola();
    while (teclas().vacia())
        punto_de_espera(Sondeo::tecla);
    return teclas().toma();
}

void clrscr() {
    Pantalla& p = pantalla();
    if (p.abierta) {
        borra(p.pixeles);
        p.cambiada = true;
    } else {
        maquina().borra_consola();
    }
}

int printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list copia;
    va_copy(copia, args);
    const int n = std::vsnprintf(nullptr, 0, format, copia);
    va_end(copia);
    if (n < 0) {
        va_end(args);
        return n;
    }
    std::vector<char> texto(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(texto.data(), texto.size(), format, args);
    va_end(args);
    maquina().escribe_consola(std::string_view(texto.data(), static_cast<std::size_t>(n)));
    return n;
}

void exit(int status) {
    graba_fin_del_programa(status);
    maquina().termina(status);
    // A machine's termina never comes back; this keeps the promise if one did.
    std::abort();
}

} // namespace plataforma
