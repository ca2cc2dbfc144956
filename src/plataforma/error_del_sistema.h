// The system's errors in the player's words. Every program of the game that
// reads or writes a file of the player's (the settings, a recording) says
// why it could not with these texts, so that one error reads the same
// wherever it is met.
#pragma once

#include <string>

namespace plataforma {

// A short Spanish text for errno's value, to follow "no se pudo ...: ";
// an error without a text of its own is «error del sistema N».
std::string texto_del_error(int error);

} // namespace plataforma
