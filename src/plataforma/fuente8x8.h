// The built-in 8 x 8 font, code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace plataforma {

// One glyph: eight rows, top first; in each row the most significant bit is
// the leftmost pixel. Bytes without a glyph of their own are blank.
using Glifo = std::array<std::uint8_t, 8>;
const Glifo& glifo(std::uint8_t codigo);

} // namespace plataforma
