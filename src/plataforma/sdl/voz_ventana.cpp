/*
 * Switches the window's voice on and off and passes requests to the narrator, whose messages go to
 * the speech service through a callback. The voice comes on by the constructor, by the player or
 * by the desktop's answer, and all three go through arranca. The narrator's existence is the
 * on/off state, so requests made while the voice is off do nothing.
 */
#include "voz_ventana.h"

#include <SDL.h>

#include "voz_lector_de_pantalla.h"
#include "voz_servicio.h"

namespace plataforma {

std::optional<AtajoDeVoz> atajo_de_voz(std::int32_t tecla, std::uint16_t modificadores) {
    if ((modificadores & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0) return std::nullopt;
    switch (tecla) {
    case SDLK_F7:
        return AtajoDeVoz::alterna;
    case SDLK_F8:
        return AtajoDeVoz::estado;
    case SDLK_F9:
        return AtajoDeVoz::siguiente_grupo;
    default:
        return std::nullopt;
    }
}

VozDeLaVentana::VozDeLaVentana(const Escena& escena, std::optional<bool> pedida) : escena_(escena) {
    preguntar_ = !pedida;
    // At start the first picture is yet to come, and tells itself.
    if (pedida.value_or(false)) arranca(nullptr, 0);
}

VozDeLaVentana::~VozDeLaVentana() = default;

void VozDeLaVentana::arranca(const Pixeles* visto, std::int64_t us) {
    servicio_ = std::make_unique<VozDelServicio>();
    // The callback holds a bare pointer to the service, so the service is made first and has to
    // outlive the narrator.
    narrador_ = std::make_unique<Narrador>(
        escena_, [s = servicio_.get()](const Mensaje& m) { s->di(m.texto, m.alerta); });
    if (visto == nullptr) return;
    servicio_->di("Voz activada", false);
    narrador_->mira(*visto, us);
}

void VozDeLaVentana::enciende(bool si, const Pixeles& visto, std::int64_t us) {
    // Once the player has said, the desktop's answer no longer counts.
    preguntar_ = false;
    // Dropping the question doesn't stop its thread, which shares ownership of the state it writes
    // to.
    pregunta_.reset();
    if (si == encendida()) return;
    if (si) {
        arranca(&visto, us);
    } else {
        // The narrator goes first, since its callback points into the service.
        narrador_.reset();
        servicio_.reset();
    }
}

bool VozDeLaVentana::revisa_el_escritorio(const Pixeles& visto, std::int64_t us) {
    if (preguntar_) {
        preguntar_ = false;
        pregunta_ = std::make_unique<PreguntaPorElLector>();
    }
    if (!pregunta_) return false;
    const std::optional<bool> r = pregunta_->respuesta();
    if (!r) return false;
    // Any answer ends the question, so later calls return false above.
    pregunta_.reset();
    if (!*r || encendida()) return false;
    arranca(&visto, us);
    return true;
}

void VozDeLaVentana::cuenta_el_estado() {
    if (narrador_) narrador_->cuenta_el_estado();
}

std::optional<Punto> VozDeLaVentana::busca_el_siguiente_grupo() {
    if (!narrador_) return std::nullopt;
    return narrador_->busca_el_siguiente_grupo();
}

void VozDeLaVentana::cuenta_el_puntero() {
    if (narrador_) narrador_->cuenta_el_puntero();
}

} // namespace plataforma
