// The system pointer's moves that the window itself asked for. Each one comes
// back later as a motion event, which is not a move of the player's mouse;
// the keys can ask for several before the first comes back (keys that
// arrive together, a held arrow on a busy machine), so every one is kept
// until its motion is seen. Plain arithmetic: no SDL here.
#pragma once

#include <array>
#include <cstddef>

#include "../encuadre.h"
#include "../maquina.h"

namespace plataforma {

class SaltosDelPuntero {
  public:
    // Room for the moves of as many keys as the key queue holds, come
    // together; beyond it the oldest is forgotten, so moves whose motion
    // never comes (to where the pointer already was) cannot fill it up.
    static constexpr std::size_t CAPACIDAD = ColaTeclas::CAPACIDAD;

    // The system pointer was moved to p, in window points.
    void anota(Punto p);
    // Whether a motion to p is the one a move caused: that move, and any
    // older one whose motion will not come now, are forgotten.
    bool es_de_un_salto(Punto p);
    std::size_t pendientes() const { return cuantos_; }

  private:
    std::array<Punto, CAPACIDAD> saltos_{};
    std::size_t cuantos_ = 0;
};

} // namespace plataforma
