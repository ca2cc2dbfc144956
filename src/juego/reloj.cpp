#include "reloj.h"

void dibuja_corona(std::int16_t, std::int16_t, std::int16_t) {}
void dibuja_aguja(std::int16_t, std::int16_t, std::int16_t, float, std::int16_t) {}
std::int16_t recoge_tiempo() { return 0; }
