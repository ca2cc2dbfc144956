// The keyboard as a pointer, for players who cannot use a mouse: arrows move
// the mouse driver's pointer from cell to cell of the board and to the
// counter box, Space and Enter click where it is. It stands before the key
// queue: the keys it takes never reach the game as keys, and the game sees
// only a mouse that moved and clicked, as a recording then holds it.
#pragma once

#include <array>
#include <cstddef>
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

// The keyboard pointer's mark: a ring round what the pointer is on, the
// same on every machine. It is drawn into the picture as the screen shows
// it, scaled, after the shapes, never into the game's picture: a frame of
// three bands, black, white and black, each as wide as a picture pixel is
// shown, rounded down (at least one device pixel), laid over the outline of the cell
// under the pointer, so that the cell's inside and its shape stay clear.
// On the counter box it frames the whole box and hides none of its text.

// The picture pixels the mark frames for a pointer at p, outline included:
// the counter box, the cell under p, or off the board a cell's square round
// p.
Rectangulo marco_del_marcador(const Tablero& tablero, Punto p);
// The picture pixels the mark's ring can cover round `marco`: what a move
// of the mark shows anew.
Rectangulo alcance_del_marcador(const Rectangulo& marco);
// Draws the mark round `marco` into the picture scaled to `tamano`, of which
// destino holds the part `visible`, as escala_nitida writes it: destino's
// first word is visible's top left, rows `paso` words apart. Only the ring's
// pixels inside `visible` are written; `colores` are the palette's 16
// colours as destino stores them.
void dibuja_marcador(const Rectangulo& marco, const std::array<std::uint32_t, 16>& colores,
                     Tamano tamano, Rectangulo visible, std::uint32_t* destino,
                     std::ptrdiff_t paso);

} // namespace plataforma
