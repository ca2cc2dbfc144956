#include "escalado.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace plataforma {

namespace {

// Repeating each picture pixel and then reducing by area is the same as
// weighing each picture pixel by how much of the device pixel it covers, so
// the intermediate picture never needs to exist. Measured in 1/size of a
// picture pixel, device pixel j spans [j * logico, (j + 1) * logico) and
// picture pixel i spans [i * tamano, (i + 1) * tamano): the overlaps are
// whole numbers, and divided by the two lengths' common divisor they stay
// small and sum exactly to the same total for every device pixel.
struct Eje {
    struct Celda {
        int primero = 0; // the first picture pixel it covers
        int cuantos = 0; // how many it covers
        int desde = 0;   // where their weights start in `pesos`
        // The first two weights again, and which of the axis's pairs of
        // weights they are: a device pixel across two picture pixels is by
        // far the most common mix, so its cases are worked out once.
        std::uint32_t peso0 = 0, peso1 = 0;
        int pareja = 0;
    };
    std::vector<Celda> celdas; // one per visible device pixel
    std::vector<std::uint32_t> pesos;
    std::uint32_t total = 1;
    // The first weight of each pair that occurs.
    std::vector<std::uint32_t> parejas;
};

Eje construye_eje(int logico, int tamano, int desde, int hasta) {
    Eje eje;
    const int divisor = std::gcd(logico, tamano);
    eje.total = static_cast<std::uint32_t>(logico / divisor);
    // Pairs by their first weight, which is under the total.
    std::vector<int> pareja_de(eje.total, -1);
    eje.celdas.reserve(static_cast<std::size_t>(hasta - desde));
    for (int j = desde; j < hasta; ++j) {
        const std::int64_t inicio = static_cast<std::int64_t>(j) * logico;
        const std::int64_t fin = inicio + logico;
        Eje::Celda c;
        c.primero = static_cast<int>(inicio / tamano);
        const int ultimo = static_cast<int>((fin - 1) / tamano);
        c.cuantos = ultimo - c.primero + 1;
        c.desde = static_cast<int>(eje.pesos.size());
        for (int i = c.primero; i <= ultimo; ++i) {
            const std::int64_t a = std::max(inicio, static_cast<std::int64_t>(i) * tamano);
            const std::int64_t b = std::min(fin, static_cast<std::int64_t>(i + 1) * tamano);
            eje.pesos.push_back(static_cast<std::uint32_t>((b - a) / divisor));
        }
        c.peso0 = eje.pesos[static_cast<std::size_t>(c.desde)];
        c.peso1 = c.cuantos > 1 ? eje.pesos[static_cast<std::size_t>(c.desde + 1)] : 0;
        if (c.cuantos == 2) {
            int& pareja = pareja_de[c.peso0];
            if (pareja < 0) {
                pareja = static_cast<int>(eje.parejas.size());
                eje.parejas.push_back(c.peso0);
            }
            c.pareja = pareja;
        }
        eje.celdas.push_back(c);
    }
    return eje;
}

// Rounds suma / total to the nearest, halves up, without a division: suma
// is at most 255 * total and total at most 640 * 480, so one 64-bit product
// is exact (2 * suma + total, times 2 * total, stays under 2^48).
class Redondeo {
  public:
    explicit Redondeo(std::uint32_t total)
        : total_(total), inverso_((std::uint64_t{1} << 48) / (2ULL * total) + 1) {}
    std::uint32_t operator()(std::uint32_t suma) const {
        const std::uint64_t n = 2ULL * suma + total_;
        return static_cast<std::uint32_t>((n * inverso_) >> 48);
    }

  private:
    std::uint64_t total_;
    std::uint64_t inverso_;
};

class Escalador {
  public:
    Escalador(const Pixeles& pixeles, const std::array<std::uint32_t, 16>& colores, Tamano tamano,
              Rectangulo visible)
        : pixeles_(pixeles), colores_(colores),
          x_(construye_eje(ANCHO, tamano.ancho, visible.x, visible.x + visible.ancho)),
          y_(construye_eje(ALTO, tamano.alto, visible.y, visible.y + visible.alto)),
          redondeo_(x_.total * y_.total) {
        for (std::size_t i = 0; i < abiertos_.size(); ++i)
            abiertos_[i] = abre(colores_[i]);
        prepara_mezclas_horizontales();
    }

    void escribe(std::uint32_t* destino, std::ptrdiff_t paso) {
        const std::size_t ancho = x_.celdas.size();
        const Eje::Celda* anterior = nullptr;
        std::uint32_t* fila_anterior = nullptr;
        for (std::size_t j = 0; j < y_.celdas.size(); ++j) {
            const Eje::Celda& fila = y_.celdas[j];
            std::uint32_t* salida = destino + static_cast<std::ptrdiff_t>(j) * paso;
            if (anterior != nullptr && misma_fila(*anterior, fila)) {
                std::memcpy(salida, fila_anterior, ancho * sizeof(std::uint32_t));
            } else if (fila.cuantos == 1) {
                escribe_fila_pura(fila, salida);
            } else if (fila.cuantos == 2) {
                escribe_fila_de_dos(fila, salida);
            } else {
                escribe_fila_general(fila, salida);
            }
            anterior = &fila;
            fila_anterior = salida;
        }
    }

  private:
    bool misma_fila(const Eje::Celda& a, const Eje::Celda& b) const {
        if (a.primero != b.primero || a.cuantos != b.cuantos) return false;
        return std::equal(y_.pesos.begin() + a.desde, y_.pesos.begin() + a.desde + a.cuantos,
                          y_.pesos.begin() + b.desde);
    }

    const std::uint8_t* fila_de_la_imagen(int y) const {
        return pixeles_.data() + static_cast<std::ptrdiff_t>(y) * ANCHO;
    }

    std::uint32_t color(std::uint8_t indice) const { return colores_[indice & 15u]; }

    static std::size_t par(std::uint8_t a, std::uint8_t b) { return (a & 15u) * 16u + (b & 15u); }

    // A device pixel inside one picture row: a picture pixel's own colour,
    // or a mix of the ones across it.
    void escribe_fila_pura(const Eje::Celda& fila, std::uint32_t* salida) const {
        const std::uint8_t* f = fila_de_la_imagen(fila.primero);
        for (std::size_t i = 0; i < x_.celdas.size(); ++i) {
            const Eje::Celda& c = x_.celdas[i];
            const auto p = static_cast<std::size_t>(c.primero);
            if (c.cuantos == 1) {
                salida[i] = color(f[p]);
            } else if (c.cuantos == 2) {
                salida[i] = mezclas_horizontales_[static_cast<std::size_t>(c.pareja) * 256 +
                                                  par(f[p], f[p + 1])];
            } else {
                salida[i] = pixel_general(c, fila);
            }
        }
    }

    // A device pixel across two picture rows: inside one picture column it
    // mixes two colours with the row's two weights, so the 256 possible
    // mixes are worked out once for the row.
    void escribe_fila_de_dos(const Eje::Celda& fila, std::uint32_t* salida) {
        prepara_mezclas_verticales(fila.peso0, fila.peso1);
        const std::uint8_t* f0 = fila_de_la_imagen(fila.primero);
        const std::uint8_t* f1 = fila_de_la_imagen(fila.primero + 1);
        for (std::size_t i = 0; i < x_.celdas.size(); ++i) {
            const Eje::Celda& c = x_.celdas[i];
            const auto p = static_cast<std::size_t>(c.primero);
            if (c.cuantos == 1) {
                salida[i] = mezclas_verticales_[par(f0[p], f1[p])];
            } else if (c.cuantos == 2) {
                salida[i] = pixel_de_cuatro(c, fila, f0 + p, f1 + p);
            } else {
                salida[i] = pixel_general(c, fila);
            }
        }
    }

    void escribe_fila_general(const Eje::Celda& fila, std::uint32_t* salida) const {
        for (std::size_t i = 0; i < x_.celdas.size(); ++i) {
            salida[i] = pixel_general(x_.celdas[i], fila);
        }
    }

    void prepara_mezclas_horizontales() {
        const Redondeo redondeo(x_.total);
        mezclas_horizontales_.resize(x_.parejas.size() * 256);
        for (std::size_t k = 0; k < x_.parejas.size(); ++k) {
            const std::uint32_t izquierda = x_.parejas[k];
            mezcla(izquierda, x_.total - izquierda, redondeo, &mezclas_horizontales_[k * 256]);
        }
    }

    void prepara_mezclas_verticales(std::uint32_t arriba, std::uint32_t abajo) {
        if (arriba == mezcla_arriba_ && abajo == mezcla_abajo_) return;
        mezcla_arriba_ = arriba;
        mezcla_abajo_ = abajo;
        mezcla(arriba, abajo, Redondeo(y_.total), mezclas_verticales_.data());
    }

    // Every palette colour mixed with every other, by these two weights.
    void mezcla(std::uint32_t peso_a, std::uint32_t peso_b, const Redondeo& redondeo,
                std::uint32_t* tabla) const {
        for (std::uint32_t a = 0; a < 16; ++a) {
            for (std::uint32_t b = 0; b < 16; ++b) {
                Abierto suma;
                suma_pesada(suma, static_cast<std::uint8_t>(a), peso_a);
                suma_pesada(suma, static_cast<std::uint8_t>(b), peso_b);
                tabla[a * 16 + b] = cierra(suma, redondeo);
            }
        }
    }

    // The four bytes of a colour in two words, two bytes in each, far enough
    // apart that sums of weighed bytes never reach the next one.
    struct Abierto {
        std::uint64_t pares = 0, impares = 0;
    };

    static Abierto abre(std::uint32_t color) {
        return {(color & 0xFFu) | (std::uint64_t{(color >> 16) & 0xFFu} << 32),
                ((color >> 8) & 0xFFu) | (std::uint64_t{color >> 24} << 32)};
    }

    void suma_pesada(Abierto& suma, std::uint8_t indice, std::uint32_t peso) const {
        const Abierto& c = abiertos_[indice & 15u];
        suma.pares += peso * c.pares;
        suma.impares += peso * c.impares;
    }

    static std::uint32_t cierra(const Abierto& suma, const Redondeo& redondeo) {
        const auto bajo = [](std::uint64_t v) { return static_cast<std::uint32_t>(v); };
        const auto alto = [](std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); };
        return redondeo(bajo(suma.pares)) | redondeo(bajo(suma.impares)) << 8 |
               redondeo(alto(suma.pares)) << 16 | redondeo(alto(suma.impares)) << 24;
    }

    std::uint32_t pixel_de_cuatro(const Eje::Celda& c, const Eje::Celda& fila,
                                  const std::uint8_t* arriba, const std::uint8_t* abajo) const {
        Abierto suma;
        suma_pesada(suma, arriba[0], fila.peso0 * c.peso0);
        suma_pesada(suma, arriba[1], fila.peso0 * c.peso1);
        suma_pesada(suma, abajo[0], fila.peso1 * c.peso0);
        suma_pesada(suma, abajo[1], fila.peso1 * c.peso1);
        return cierra(suma, redondeo_);
    }

    std::uint32_t pixel_general(const Eje::Celda& c, const Eje::Celda& fila) const {
        Abierto suma;
        for (int ty = 0; ty < fila.cuantos; ++ty) {
            const std::uint8_t* f = fila_de_la_imagen(fila.primero + ty);
            const std::uint32_t peso_y = y_.pesos[static_cast<std::size_t>(fila.desde + ty)];
            for (int tx = 0; tx < c.cuantos; ++tx) {
                suma_pesada(suma, f[c.primero + tx],
                            peso_y * x_.pesos[static_cast<std::size_t>(c.desde + tx)]);
            }
        }
        return cierra(suma, redondeo_);
    }

    const Pixeles& pixeles_;
    const std::array<std::uint32_t, 16>& colores_;
    Eje x_, y_;
    Redondeo redondeo_;
    std::array<Abierto, 16> abiertos_{};
    // Per pair of weights across, the 256 mixes of two colours.
    std::vector<std::uint32_t> mezclas_horizontales_;
    std::array<std::uint32_t, 256> mezclas_verticales_{};
    std::uint32_t mezcla_arriba_ = 0, mezcla_abajo_ = 0;
};

// The part of `visible` that lies within the scaled picture.
Rectangulo recorta(Rectangulo visible, Tamano tamano) {
    const int x0 = std::clamp(visible.x, 0, tamano.ancho);
    const int y0 = std::clamp(visible.y, 0, tamano.alto);
    const int x1 = std::clamp(visible.x + std::max(visible.ancho, 0), x0, tamano.ancho);
    const int y1 = std::clamp(visible.y + std::max(visible.alto, 0), y0, tamano.alto);
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

void escala_nitida(const Pixeles& pixeles, const std::array<std::uint32_t, 16>& colores,
                   Tamano tamano, Rectangulo visible, std::uint32_t* destino, std::ptrdiff_t paso) {
    const Rectangulo parte = recorta(visible, tamano);
    if (parte.ancho <= 0 || parte.alto <= 0 || destino == nullptr) return;
    // Whatever was clipped off the top or the left moves the first word too.
    destino += static_cast<std::ptrdiff_t>(parte.y - visible.y) * paso + (parte.x - visible.x);
    Escalador(pixeles, colores, tamano, parte).escribe(destino, paso);
}

} // namespace plataforma
