// The keyboard as a pointer, for players who cannot use a mouse: arrows move
// the mouse driver's pointer from cell to cell of the board and to the
// counter box, Space and Enter click where it is. It stands before the key
// queue: the keys it takes never reach the game as keys, and the game sees
// only a mouse that moved and clicked, as a recording then holds it.
#pragma once

#include <cstdint>
#include <optional>

#include "encuadre.h"
#include "maquina.h"
#include "tablero.h"

namespace plataforma {

enum class TeclaDelPuntero { arriba, abajo, izquierda, derecha, clic };

// The pointer's key among the codes a key gives the game: the arrows
// (0 then 72, 80, 75, 77), Enter (13) and Space (32).
std::optional<TeclaDelPuntero> tecla_del_puntero(bool extendida, std::uint8_t codigo);

class PunteroDeTeclado {
  public:
    explicit PunteroDeTeclado(const Tablero& tablero) : tablero_(tablero) {}

    void activa(bool activo) { activo_ = activo; }
    bool activo() const { return activo_; }

    // Where an arrow takes a pointer that is at desde: to the next cell's
    // centre, empty or not, and at an edge to its own cell's centre; up from
    // the top row to the counter box, and down from there back to the top
    // row in the column it left from. Off the board and the box, to the
    // nearest cell's centre.
    Punto destino(Punto desde, TeclaDelPuntero flecha);

    struct Efecto {
        // The key goes no further: the game does not hear it.
        bool tomada = false;
        // The driver's pointer was moved.
        bool movido = false;
    };
    // A key (repetida: the key's auto-repeat) while the setting is on: moves
    // the mouse driver's pointer or clicks. A click while the game waits for
    // a key is that key instead, and none is sent while the pointer is
    // hidden; a held click key clicks once.
    Efecto atiende(TeclaDelPuntero tecla, bool repetida);

  private:
    Tablero tablero_;
    bool activo_ = false;
    // Where an arrow up left the pointer on the counter box, and from which
    // column: down goes back there while the pointer stays where it was put.
    std::optional<Punto> dejado_en_el_contador_;
    int columna_de_vuelta_ = 0;
    // The driver's count of moves once it was left there: a mouse that
    // moved off the box and back has put it there another way.
    std::int64_t movimientos_al_dejarlo_ = 0;
};

// Where a display cannot move the system's pointer, the pointer's place is
// shown by a marker drawn over the picture shown, never over the game's own:
// an arrow whose tip is at the point.
void dibuja_marcador(Pixeles& vista, Punto punta);

} // namespace plataforma
