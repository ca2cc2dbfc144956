#include "juego.h"

std::int16_t elimina_casillas(std::int16_t, std::int16_t, estructura*) { return 0; }
std::int16_t elimina_con_bomba(estructura*) { return 0; }
std::int16_t ajusta_filas(estructura*) { return 0; }
std::int16_t ajusta_columnas(estructura*) { return 0; }
