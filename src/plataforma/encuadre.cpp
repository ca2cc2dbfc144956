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

} // namespace

int pixel_en_el_eje(std::int64_t n, std::int64_t q, int origen, int tamano, int logico) {
    return static_cast<int>(division_por_defecto((n - origen * q) * logico, q * tamano));
}

int escala_entera(Tamano area) {
    return std::max(1, std::min(area.ancho / ANCHO, area.alto / ALTO));
}

Rectangulo encuadre(Tamano area, ModoDeEscala modo, double densidad) {
    const int ancho = std::max(area.ancho, 0), alto = std::max(area.alto, 0);
    const int mayor = std::min(ancho, static_cast<int>(std::int64_t{4} * alto / 3));
    const int k = mayor / ANCHO;
    // A whole scale gives every picture pixel the same number of device
    // pixels; where it is much smaller than the fit it wastes the screen, and
    // under one point a picture pixel (a phone) it is too small to aim at.
    bool entera = false;
    switch (modo) {
    case ModoDeEscala::automatico:
        entera = k >= 1 && k >= densidad && 20LL * ANCHO * k >= 17LL * mayor;
        break;
    case ModoDeEscala::entera:
        entera = k >= 1;
        break;
    case ModoDeEscala::llena:
        break;
    }
    Rectangulo r;
    if (entera) {
        r.ancho = ANCHO * k;
        r.alto = ALTO * k;
    } else {
        r.ancho = mayor - mayor % 4;
        r.alto = r.ancho / 4 * 3;
    }
    r.x = (ancho - r.ancho) / 2;
    r.y = (alto - r.alto) / 2;
    return r;
}

double densidad_de(Tamano ventana, Tamano dibujable) {
    if (ventana.ancho <= 0 || dibujable.ancho <= 0) return 1.0;
    return static_cast<double>(dibujable.ancho) / ventana.ancho;
}

Punto punto_logico(Punto en_ventana, Tamano ventana, Tamano dibujable, ModoDeEscala modo) {
    const Rectangulo r = encuadre(dibujable, modo, densidad_de(ventana, dibujable));
    if (ventana.ancho <= 0 || ventana.alto <= 0 || r.ancho <= 0 || r.alto <= 0) return {};
    // The centre of the point, in drawable pixels: (2p + 1) / 2 points.
    const auto eje = [](int punto, int ventana, int dibujable, int origen, int tamano, int logico) {
        const int l = pixel_en_el_eje(std::int64_t{2 * punto + 1} * dibujable, 2LL * ventana,
                                      origen, tamano, logico);
        return std::clamp(l, 0, logico - 1);
    };
    return {eje(en_ventana.x, ventana.ancho, dibujable.ancho, r.x, r.ancho, ANCHO),
            eje(en_ventana.y, ventana.alto, dibujable.alto, r.y, r.alto, ALTO)};
}

} // namespace plataforma
