#include "encuadre.h"

#include <algorithm>
#include <cstdint>

#include "maquina.h"

namespace plataforma {

namespace {

std::int64_t division_por_defecto(std::int64_t a, std::int64_t b) {
    // Points left of or above the picture give negative numerators; rounding
    // them toward zero would put a bar's first column on the picture.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One axis of the mapping: the centre of the point, in drawable pixels,
// relative to the picture and scaled to picture pixels.
int eje_logico(int punto, int ventana, int dibujable, int origen, int tamano, int logico) {
    const std::int64_t numerador =
        (static_cast<std::int64_t>(2 * punto + 1) * dibujable - 2LL * origen * ventana) * logico;
    const std::int64_t denominador = 2LL * ventana * tamano;
    const std::int64_t l = division_por_defecto(numerador, denominador);
    return static_cast<int>(std::clamp<std::int64_t>(l, 0, logico - 1));
}

} // namespace

int escala_entera(Tamano area) {
    return std::max(1, std::min(area.ancho / ANCHO, area.alto / ALTO));
}

Rectangulo encuadre(Tamano dibujable) {
    Rectangulo r;
    const int escala = std::min(dibujable.ancho / ANCHO, dibujable.alto / ALTO);
    if (escala >= 1) {
        r.ancho = ANCHO * escala;
        r.alto = ALTO * escala;
    } else if (static_cast<std::int64_t>(dibujable.ancho) * ALTO <=
               static_cast<std::int64_t>(dibujable.alto) * ANCHO) {
        r.ancho = dibujable.ancho;
        r.alto = dibujable.ancho * ALTO / ANCHO;
    } else {
        r.alto = dibujable.alto;
        r.ancho = dibujable.alto * ANCHO / ALTO;
    }
    r.x = (dibujable.ancho - r.ancho) / 2;
    r.y = (dibujable.alto - r.alto) / 2;
    return r;
}

Punto punto_logico(Punto en_ventana, Tamano ventana, Tamano dibujable) {
    const Rectangulo r = encuadre(dibujable);
    if (ventana.ancho <= 0 || ventana.alto <= 0 || r.ancho <= 0 || r.alto <= 0) return {};
    return {eje_logico(en_ventana.x, ventana.ancho, dibujable.ancho, r.x, r.ancho, ANCHO),
            eje_logico(en_ventana.y, ventana.alto, dibujable.alto, r.y, r.alto, ALTO)};
}

} // namespace plataforma
