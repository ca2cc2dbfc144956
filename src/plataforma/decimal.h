// Whole numbers as text, for the messages and lines the platform writes.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plataforma {

// Through snprintf rather than std::to_string: the browser's module has a
// small snprintf of its own, and to_string would add the standard library's
// own digit tables and conversions, some 850 bytes of it compressed.
inline std::string decimal(std::int64_t n) {
    char texto[24];
    std::snprintf(texto, sizeof texto, "%" PRId64, n);
    return texto;
}

// The same at the end of a text being built: one string grows, without a
// string of its own for the number.
inline void agrega_decimal(std::string& s, std::int64_t n) {
    char texto[24];
    std::snprintf(texto, sizeof texto, "%" PRId64, n);
    s += texto;
}

} // namespace plataforma
