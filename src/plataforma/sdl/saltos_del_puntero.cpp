/*
 * Keeps an oldest-first queue packed at the front of a fixed array and matches motions by exact
 * position.
 */
#include "saltos_del_puntero.h"

#include <algorithm>

namespace plataforma {

void SaltosDelPuntero::anota(Punto p) {
    if (cuantos_ == CAPACIDAD) {
        std::copy(saltos_.begin() + 1, saltos_.end(), saltos_.begin());
        --cuantos_;
    }
    saltos_[cuantos_++] = p;
}

bool SaltosDelPuntero::es_de_un_salto(Punto p) {
    const auto fin = saltos_.begin() + static_cast<std::ptrdiff_t>(cuantos_);
    const auto cual =
        std::find_if(saltos_.begin(), fin, [p](Punto s) { return s.x == p.x && s.y == p.y; });
    // An unmatched motion drops nothing.
    if (cual == fin) return false;
    // The motions come in the order of the moves.
    std::copy(cual + 1, fin, saltos_.begin());
    // With 5 pending and a match at index 1, the 3 newest stay.
    cuantos_ = static_cast<std::size_t>(fin - (cual + 1));
    return true;
}

} // namespace plataforma
