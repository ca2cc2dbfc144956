/*
 * Copies a line's start, masking control bytes.
 */
#include "texto_visible.h"

namespace plataforma {

std::string visible(std::string_view linea) {
    std::string s;
    for (const char c : linea.substr(0, LINEA_MOSTRADA)) {
        // Unsigned, so bytes from 0x80 up don't compare below 0x20.
        const auto u = static_cast<unsigned char>(c);
        s += (u < 0x20 && c != '\t') || u == 0x7F ? '?' : c;
    }
    if (linea.size() > LINEA_MOSTRADA) s += "...";
    return s;
}

} // namespace plataforma
