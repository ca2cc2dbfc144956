#include "juego.h"

void inicializa_casillas(std::int16_t, estructura*) {}
void pinta_casillas(const estructura*) {}
std::int16_t ha_ganado(const estructura*) { return 0; }
std::int16_t inicia_modo_grafico() { return 0; }
void pinta_marco() {}
void pinta_bombas(std::int16_t, std::int16_t) {}
