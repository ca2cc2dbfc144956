#include "voz_web.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include "maquina_web.h"

// One message, handed over as it is told: the page writes it into its live
// regions once the module has given the browser control back, so a
// narration costs a frame no more than this call.
EM_JS(void, pagina_dice, (const char* texto, int bytes, int alerta),
      { Module.pagina.dice(UTF8ToString(texto, bytes), alerta != 0); });

namespace plataforma {

namespace {

struct VozWeb {
    std::optional<Escena> escena;
    std::unique_ptr<Narrador> narrador;
    bool pedida = false;
    bool teclado = false;
};

VozWeb& voz() {
    static VozWeb v;
    return v;
}

void dice(const std::string& texto, bool alerta) {
    pagina_dice(texto.data(), static_cast<int>(texto.size()), alerta ? 1 : 0);
}

void dice_el_aviso_del_teclado() {
    dice(aviso_del_teclado(), false);
}

// The narrator as the settings want it, once the scene is known.
void pon_en_marcha() {
    VozWeb& v = voz();
    if (!v.escena || v.pedida == (v.narrador != nullptr)) return;
    if (!v.pedida) {
        v.narrador.reset();
        return;
    }
    v.narrador = std::make_unique<Narrador>(
        *v.escena, [](const Mensaje& m) { dice(m.texto, m.alerta); });
    // Without the keyboard pointer an arrow reaches the game as 0 and then
    // 80, which pauses: the first thing said is how to turn it on.
    if (!v.teclado) dice_el_aviso_del_teclado();
}

} // namespace

void instala_voz_web(const Escena& escena) {
    voz().escena = escena;
    pon_en_marcha();
}

void ajusta_voz_web(bool pedida, bool teclado) {
    VozWeb& v = voz();
    const bool cambia_el_teclado = v.teclado != teclado;
    v.teclado = teclado;
    v.pedida = pedida;
    const bool estaba = v.narrador != nullptr;
    pon_en_marcha();
    if (!estaba || !v.narrador || !cambia_el_teclado) return;
    if (teclado) {
        dice("Puntero de teclado activado", false);
    } else {
        dice(std::string("Puntero de teclado desactivado. ") + aviso_del_teclado(), false);
    }
}

void cuenta_el_puntero_web() {
    if (voz().narrador) voz().narrador->cuenta_el_puntero();
}

} // namespace plataforma

extern "C" {

// F8 (8), the state again, and F9 (9), the next group, which the page takes
// before the game's keys and hands over once the keyboard pointer is on.
EMSCRIPTEN_KEEPALIVE void colorines_voz(int tecla) {
    plataforma::Narrador* n = plataforma::voz().narrador.get();
    if (n == nullptr) return;
    if (tecla == 8) {
        n->cuenta_el_estado();
    } else if (tecla == 9) {
        if (const auto p = n->busca_el_siguiente_grupo()) plataforma::mueve_el_puntero_web(*p);
    }
}
}
