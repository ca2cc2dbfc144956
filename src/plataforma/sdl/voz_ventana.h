// The window's voice: the narrator spoken through the desktop's speech
// service, on and off with F7, and its two keys, F8 (the state again) and
// F9 (the next group). While it is off nothing of it is loaded or running,
// beyond the question, once the first picture is out, of whether a screen
// reader runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "../encuadre.h"
#include "../maquina.h"
#include "../narrador.h"

namespace plataforma {

class VozDelServicio;
class PreguntaPorElLector;

enum class AtajoDeVoz { alterna, estado, siguiente_grupo };
// F7, F8 and F9 alone or with Shift; with Alt, Ctrl or the system key they
// stay the desktop's. Numbers as SDL gives them (SDL_Keycode, SDL_Keymod).
std::optional<AtajoDeVoz> atajo_de_voz(std::int32_t tecla, std::uint16_t modificadores);

class VozDeLaVentana {
  public:
    // pedida: on or off as the player said; unsaid, on where the desktop
    // says a screen reader runs.
    VozDeLaVentana(const Escena& escena, std::optional<bool> pedida);
    ~VozDeLaVentana();
    VozDeLaVentana(const VozDeLaVentana&) = delete;
    VozDeLaVentana& operator=(const VozDeLaVentana&) = delete;

    bool encendida() const { return narrador_ != nullptr; }
    // visto: the picture shown now, for a voice that comes on in the middle.
    void enciende(bool si, const Pixeles& visto, std::int64_t us);
    // Called at each poll once the first picture has been shown: the first
    // call asks the desktop, so that the question's thread and library stay
    // out of the way of the window's opening; gives true once, when the
    // desktop's answer turns the voice on.
    bool revisa_el_escritorio(const Pixeles& visto, std::int64_t us);

    // F8 and F9; F9 gives where the pointer goes.
    void cuenta_el_estado();
    std::optional<Punto> busca_el_siguiente_grupo();
    // An arrow that left the pointer where it was: what is there, again.
    void cuenta_el_puntero();

  private:
    // The service and the narrator; visto, when given, is told at once.
    void arranca(const Pixeles* visto, std::int64_t us);

    Escena escena_;
    // Whether the desktop is yet to be asked, and the question under way.
    bool preguntar_ = false;
    std::unique_ptr<PreguntaPorElLector> pregunta_;
    std::unique_ptr<VozDelServicio> servicio_;
    std::unique_ptr<Narrador> narrador_;
};

} // namespace plataforma
