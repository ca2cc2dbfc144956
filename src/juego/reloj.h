// The countdown dial and the seconds reading.
#pragma once

#include <cstdint>

void dibuja_corona(std::int16_t x, std::int16_t y, std::int16_t radio);
void dibuja_aguja(std::int16_t x, std::int16_t y, std::int16_t radio, float angulo,
                  std::int16_t var);
std::int16_t recoge_tiempo();
