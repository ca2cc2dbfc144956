// Shapes on the cell colours, for players who cannot tell the colours apart.
//
// The view the player is shown is the game's picture with a shape inked over
// every board cell whose inside is wholly one cell colour. The game's own
// picture never has them: its fill, the trace's checksums and a recording
// stay as they are, and switching the shapes on or off only repaints.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "maquina.h"
#include "tablero.h"

namespace plataforma {

// Every shape fits a square of this side, centred in its cell.
constexpr int LADO_DE_FORMA = 11;
// A cell counts as one of its colour when this square of its inside is
// wholly that colour: the cell less its outline and the ring inside it.
constexpr int MARGEN_DE_CASILLA = 2;

// One row of dots a line, 'X' inked, '.' left as it is.
using Forma = std::array<std::string_view, LADO_DE_FORMA>;
// In the order of the board's colours.
const std::array<Forma, 5>& formas();

// The contrast ratio of two palette colours by their relative luminance.
double contraste(std::uint8_t a, std::uint8_t b);
// Black or white, whichever stands out more against the colour.
std::uint8_t tinta_para(std::uint8_t color);

// vista gets juego with the shapes drawn on; only ink pixels differ.
void pon_formas(const Pixeles& juego, const Tablero& tablero, Pixeles& vista);

// What a machine shows of the game's picture.
class Vista {
  public:
    explicit Vista(const Tablero& tablero) : tablero_(tablero) {}
    void pon_formas(bool formas) { formas_ = formas; }
    bool formas() const { return formas_; }
    // The picture to show for this picture of the game; valid until the
    // next call.
    const Pixeles& de(const Pixeles& juego);

  private:
    Tablero tablero_;
    bool formas_ = false;
    // Only a view with shapes needs a picture of its own.
    std::unique_ptr<Pixeles> salida_;
};

} // namespace plataforma
