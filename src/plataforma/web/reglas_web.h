// The settings as the page and the machine pass them: one number, bit 0 the
// shapes, bit 1 the keyboard as a pointer, bits 2 and 3 the size mode. The
// page keeps them across the module's instances, and asks the module for
// every rule about them.
#pragma once

#include "../ajustes.h"

namespace plataforma {

Ajustes ajustes_de_bits(int bits);
int bits_de_ajustes(const Ajustes& ajustes);

} // namespace plataforma
