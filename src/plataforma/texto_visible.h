// Text that came from outside (a line of a file) as a message may show it: a
// file's line can be any length and hold any bytes, and a terminal must not
// take them for its own control codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plataforma {

// A bad line is shown up to this long.
constexpr std::size_t LINEA_MOSTRADA = 80;

// The first LINEA_MOSTRADA bytes, with control characters (but tab) as '?',
// and "..." when the line goes on.
std::string visible(std::string_view linea);

} // namespace plataforma
