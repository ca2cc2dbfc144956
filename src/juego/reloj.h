// The countdown dial and the seconds reading.
#pragma once

#include <cstdint>

void dibuja_corona(std::int16_t x, std::int16_t y, std::int16_t radio);
void dibuja_aguja(std::int16_t x, std::int16_t y, std::int16_t radio, float angulo,
                  std::int16_t var);
std::int16_t recoge_tiempo();

// A pixel of the dial.
struct punto {
    std::int16_t x;
    std::int16_t y;
    bool operator==(const punto&) const = default;
};

// The point at angle grados (degrees, 0 to the right, growing
// counter-clockwise) and distance r from the centre (x, y), and its
// reflection through the centre computed from the same angle.
punto punto_del_dial(std::int16_t x, std::int16_t y, std::int16_t r, double grados);
punto punto_reflejado(std::int16_t x, std::int16_t y, std::int16_t r, double grados);

// The corners of the hand's kite and the seed of its fill, at the angle
// angulo - var: the hand that a call with these arguments erases. With var 0,
// the hand it draws.
struct puntos_de_aguja {
    punto a;
    punto cola;
    punto b_reflejado;
    punto b;
    punto punta;
    punto semilla;
};
puntos_de_aguja calcula_aguja(std::int16_t x, std::int16_t y, std::int16_t radio, float angulo,
                              std::int16_t var);
