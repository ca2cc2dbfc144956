// The palette indices the game draws with.
#pragma once

namespace colores {

constexpr int NEGRO = 0;
constexpr int AZUL = 1;
constexpr int VERDE = 2;
constexpr int ROJO = 4;
constexpr int MAGENTA = 5;
constexpr int GRIS_CLARO = 7;
constexpr int GRIS_OSCURO = 8;
constexpr int AZUL_CLARO = 9;
constexpr int ROJO_CLARO = 12;
constexpr int AMARILLO = 14;
constexpr int BLANCO = 15;

} // namespace colores
