// The picture at any size, sharp: what a screen shows of it when the size is
// not a whole multiple of 640 x 480.
//
// Each picture pixel is repeated ceil(f) times and the result reduced by area
// to the size, f being the size's width over 640. Every picture pixel then
// carries f device pixels of weight in each direction, a device pixel mixes
// at most two picture pixels in each direction, and one that lies wholly
// inside a picture pixel has that pixel's exact colour. Plain nearest
// neighbour would make some columns twice as wide as their neighbours, and
// plain smoothing would blur the 8 x 8 text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "encuadre.h"
#include "maquina.h"

namespace plataforma {

// Writes the part `visible` of the picture scaled to `tamano` (visible is in
// the scaled picture's own pixels, within 0..tamano) to `destino`, whose rows
// are `paso` words apart; destino's first word is visible's top-left pixel.
// `colores` are the 16 palette colours as the destination stores them: four
// bytes a pixel, in any order, each byte mixed on its own as an sRGB value,
// rounded to the nearest.
void escala_nitida(const Pixeles& pixeles, const std::array<std::uint32_t, 16>& colores,
                   Tamano tamano, Rectangulo visible, std::uint32_t* destino,
                   std::ptrdiff_t paso);

} // namespace plataforma
