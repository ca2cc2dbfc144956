/*
 * Lends outtextxy glyph rows by reference; static storage keeps them valid.
 */
#include "fuente8x8.h"

namespace plataforma {

const Glifo& glifo(std::uint8_t) {
    static const Glifo vacio{};
    return vacio;
}

} // namespace plataforma
