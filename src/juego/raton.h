// The mouse, through the resident driver.
#pragma once

#include <cstdint>

// Resets the driver: 0 when there is none, else its button count.
std::int16_t inicializa_raton();
void visualiza_raton();
void oculta_raton();
void lee_raton(std::int16_t* x, std::int16_t* y, std::int16_t* b1, std::int16_t* b2);
