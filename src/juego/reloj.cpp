#include "reloj.h"

#include <cmath>

#include "colores.h"
#include "plataforma/graficos.h"
#include "plataforma/tiempo.h"

namespace {

using namespace colores;

// Six digits, not full-precision pi: several tick and hand pixels depend on it.
constexpr double PI_DEL_RELOJ = 3.14159;

// The face, and the colour that erases the hand.
constexpr int fondo = ROJO_CLARO;

// A share of the radius in integer arithmetic, truncated, as every radius of
// the dial is taken.
std::int16_t porcentaje(std::int16_t radio, int por_ciento) {
    return static_cast<std::int16_t>(radio * por_ciento / 100);
}

double a_radianes(double grados) {
    return grados * PI_DEL_RELOJ / 180;
}

void dibuja_segmento(punto desde, punto hasta) {
    plataforma::line(desde.x, desde.y, hasta.x, hasta.y);
}

// The four sides in a fixed order and direction, so that the erase pass
// covers the drawn outline pixel for pixel.
void dibuja_contorno(const puntos_de_aguja& h) {
    dibuja_segmento(h.a, h.cola);
    dibuja_segmento(h.b_reflejado, h.cola);
    dibuja_segmento(h.a, h.punta);
    dibuja_segmento(h.b, h.punta);
}

void pinta_aguja(const puntos_de_aguja& h, int contorno, int relleno) {
    plataforma::setcolor(contorno);
    dibuja_contorno(h);
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, relleno);
    plataforma::floodfill(h.semilla.x, h.semilla.y, contorno);
}

} // namespace

punto punto_del_dial(std::int16_t x, std::int16_t y, std::int16_t r, double grados) {
    const double t = a_radianes(grados);
    // Truncation, not rounding: 72.9999999998 is row 72.
    return {static_cast<std::int16_t>(x + r * std::cos(t)),
            static_cast<std::int16_t>(y - r * std::sin(t))};
}

punto punto_reflejado(std::int16_t x, std::int16_t y, std::int16_t r, double grados) {
    const double t = a_radianes(grados);
    return {static_cast<std::int16_t>(x - r * std::cos(t)),
            static_cast<std::int16_t>(y + r * std::sin(t))};
}

puntos_de_aguja calcula_aguja(std::int16_t x, std::int16_t y, std::int16_t radio, float angulo,
                              std::int16_t var) {
    const std::int16_t r10 = porcentaje(radio, 10);
    const std::int16_t r75 = porcentaje(radio, 75);
    const std::int16_t r20 = porcentaje(radio, 20);
    // Each angle is its own sum, never reduced to 0-359: reducing moves
    // pixels, and B is taken at its own angle rather than as the mirror of A.
    const auto en = [&](double desvio) { return double(angulo) + desvio - var; };
    return {
        punto_del_dial(x, y, r10, en(-90)),  punto_del_dial(x, y, r10, en(180)),
        punto_reflejado(x, y, r10, en(-90)), punto_del_dial(x, y, r10, en(90)),
        punto_del_dial(x, y, r75, en(0)),    punto_del_dial(x, y, r20, en(0)),
    };
}

void dibuja_corona(std::int16_t x, std::int16_t y, std::int16_t radio) {
    // Blue disc first, then the face over it, leaving the ring between the
    // two light blue circles.
    plataforma::setcolor(AZUL_CLARO);
    plataforma::circle(x, y, radio + porcentaje(radio, 20));
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, AZUL);
    plataforma::floodfill(x, y, AZUL_CLARO);
    plataforma::circle(x, y, radio);
    plataforma::setfillstyle(plataforma::RELLENO_SOLIDO, fondo);
    plataforma::floodfill(x, y, AZUL_CLARO);

    const std::int16_t exterior = porcentaje(radio, 95);
    for (int i = 0; i < 360; i += 5) {
        plataforma::setcolor(i % 45 == 0 ? AMARILLO : NEGRO);
        const std::int16_t interior = porcentaje(radio, i % 10 == 0 ? 85 : 90);
        const punto desde = punto_del_dial(x, y, interior, i);
        const punto hasta = punto_del_dial(x, y, exterior, i);
        dibuja_segmento(desde, hasta);
    }
}

void dibuja_aguja(std::int16_t x, std::int16_t y, std::int16_t radio, float angulo,
                  std::int16_t var) {
    // Only the screen remembers the previous hand: it is found again at
    // angulo - var with the very same arithmetic, and painted over in the
    // face colour before the new one is drawn.
    pinta_aguja(calcula_aguja(x, y, radio, angulo, var), fondo, fondo);
    pinta_aguja(calcula_aguja(x, y, radio, angulo, 0), NEGRO, ROJO);
}

std::int16_t recoge_tiempo() {
    struct plataforma::time t;
    plataforma::gettime(&t);
    return t.ti_sec;
}
