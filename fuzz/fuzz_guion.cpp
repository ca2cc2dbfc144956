// The runner's script reader under any text at all: a script is read, or
// refused with the number of a line it has; nothing else may happen. A
// recording's text is read as its last whole line, whatever follows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plataforma/grabadora.h"
#include "plataforma/virtual/guion.h"

namespace {

int cuenta_lineas(std::string_view texto) {
    int n = 1;
    for (const char c : texto)
        n += c == '\n';
    return n;
}

void comprueba(bool condicion) {
    if (!condicion) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    const std::string_view texto(reinterpret_cast<const char*>(datos), tamano);
    try {
        const plataforma::Guion guion = plataforma::analiza_guion(texto);
        comprueba(guion.es_grabacion == texto.starts_with(plataforma::MARCA_DE_GRABACION));
        comprueba(guion.linea_cortada == 0 || guion.es_grabacion);
        std::int64_t sondeo = 0;
        for (const plataforma::Orden& o : guion.ordenes) {
            comprueba(o.linea >= 1 && o.linea <= cuenta_lineas(texto));
            if (o.tipo != plataforma::Orden::Tipo::sondeo) continue;
            comprueba(o.numero >= sondeo);
            sondeo = o.numero;
        }
    } catch (const plataforma::ErrorDeGuion& e) {
        comprueba(e.linea >= 1 && e.linea <= cuenta_lineas(texto) && !e.mensaje.empty());
    }
    return 0;
}
