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
    // The same device pixels in runs: a run of pixels that lie inside one
    // picture pixel takes its colour, or its mix with the row, once for
    // all of them; every other pixel is a run of one of its own kind. At
    // the sizes a screen asks for most pixels are in runs.
    struct Tramo {
        int inicio = 0;  // its first device pixel, from the visible part's edge
        int cuantos = 0; // how many device pixels
        int primero = 0; // the first picture pixel it covers
        // Inside one picture pixel (PURO), across two (DOS, and which pair
        // of weights), or more (the cell's own weights).
        int clase = 0;
        int pareja = 0;
        int celda = 0;
    };
    static constexpr int PURO = 0, DOS = 1, OTRO = 2;
    std::vector<Tramo> tramos;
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
    for (std::size_t i = 0; i < eje.celdas.size(); ++i) {
        const Eje::Celda& c = eje.celdas[i];
        const int clase = c.cuantos == 1 ? Eje::PURO : c.cuantos == 2 ? Eje::DOS : Eje::OTRO;
        if (clase == Eje::PURO && !eje.tramos.empty() && eje.tramos.back().clase == Eje::PURO &&
            eje.tramos.back().primero == c.primero) {
            ++eje.tramos.back().cuantos;
        } else {
            eje.tramos.push_back(
                {static_cast<int>(i), 1, c.primero, clase, c.pareja, static_cast<int>(i)});
        }
    }
    return eje;
}

// A run of n words of one value.
void llena(std::uint32_t* salida, int n, std::uint32_t valor) {
    for (int k = 0; k < n; ++k)
        salida[k] = valor;
}

// Rounds suma / total to the nearest, halves up, without a division: suma
// is at most 255 * total and total at most 640 * 480, so one 64-bit product
// is exact (2 * suma + total, times 2 * total, stays under 2^48).
class Redondeo {
  public:
    explicit Redondeo(std::uint32_t total = 1)
        : total_(total), inverso_((std::uint64_t{1} << 48) / (2ULL * total) + 1) {}
    std::uint32_t operator()(std::uint32_t suma) const {
        const std::uint64_t n = 2ULL * suma + total_;
        return static_cast<std::uint32_t>((n * inverso_) >> 48);
    }

  private:
    std::uint64_t total_;
    std::uint64_t inverso_;
};

// The four bytes of a colour in two words, two bytes in each, far enough
// apart that sums of weighed bytes never reach the next one.
struct Abierto {
    std::uint64_t pares = 0, impares = 0;
};

Abierto abre(std::uint32_t color) {
    return {(color & 0xFFu) | (std::uint64_t{(color >> 16) & 0xFFu} << 32),
            ((color >> 8) & 0xFFu) | (std::uint64_t{color >> 24} << 32)};
}

// What scaling across needs, kept from one call to the next: the page
// scales its view a band of rows at a time, across the same width, and
// the window the whole picture at each present, at the same size.
struct Horizontal {
    int tamano = -1, desde = 0, hasta = 0;
    std::array<std::uint32_t, 16> colores{};
    Eje eje;
    // Per pair of weights across, the 256 mixes of two colours, and the
    // same as sums not yet divided, for the pixels that mix two rows too.
    std::vector<std::uint32_t> mezclas;
    std::vector<Abierto> sumas;
};

class Escalador {
  public:
    Escalador(const Pixeles& pixeles, const std::array<std::uint32_t, 16>& colores, Tamano tamano,
              Rectangulo visible)
        : pixeles_(pixeles), colores_(colores), h_(horizontal()), x_(h_.eje),
          y_(construye_eje(ALTO, tamano.alto, visible.y, visible.y + visible.alto)) {
        for (std::size_t i = 0; i < abiertos_.size(); ++i)
            abiertos_[i] = abre(colores_[i]);
        const int desde = visible.x, hasta = visible.x + visible.ancho;
        if (h_.tamano != tamano.ancho || h_.desde != desde || h_.hasta != hasta ||
            h_.colores != colores) {
            h_.tamano = tamano.ancho;
            h_.desde = desde;
            h_.hasta = hasta;
            h_.colores = colores;
            h_.eje = construye_eje(ANCHO, tamano.ancho, desde, hasta);
            prepara_mezclas(h_.eje, h_.mezclas);
            prepara_sumas_horizontales();
        }
        redondeo_ = Redondeo(x_.total * y_.total);
        prepara_mezclas(y_, mezclas_verticales_);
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
        for (const Eje::Tramo& t : x_.tramos) {
            const auto p = static_cast<std::size_t>(t.primero);
            if (t.clase == Eje::PURO) {
                llena(salida + t.inicio, t.cuantos, color(f[p]));
            } else if (t.clase == Eje::DOS) {
                salida[t.inicio] =
                    h_.mezclas[static_cast<std::size_t>(t.pareja) * 256 + par(f[p], f[p + 1])];
            } else {
                salida[t.inicio] =
                    pixel_general(x_.celdas[static_cast<std::size_t>(t.celda)], fila);
            }
        }
    }

    // A device pixel across two picture rows: inside one picture column it
    // mixes two colours with the row's two weights, whose 256 possible
    // mixes are worked out once for every row with the same pair.
    void escribe_fila_de_dos(const Eje::Celda& fila, std::uint32_t* salida) const {
        const std::uint32_t* mezclas =
            &mezclas_verticales_[static_cast<std::size_t>(fila.pareja) * 256];
        const std::uint8_t* f0 = fila_de_la_imagen(fila.primero);
        const std::uint8_t* f1 = fila_de_la_imagen(fila.primero + 1);
        // A picture's areas of one colour make the same four colours, with
        // the same weights, come back along a row: the last mix is kept.
        std::uint32_t ultima_clave = ~0u, ultimo = 0;
        for (const Eje::Tramo& t : x_.tramos) {
            const auto p = static_cast<std::size_t>(t.primero);
            if (t.clase == Eje::PURO) {
                llena(salida + t.inicio, t.cuantos, mezclas[par(f0[p], f1[p])]);
            } else if (t.clase == Eje::DOS) {
                const auto clave = static_cast<std::uint32_t>(
                    t.pareja << 16 | par(f0[p], f0[p + 1]) << 8 | par(f1[p], f1[p + 1]));
                if (clave != ultima_clave) {
                    ultima_clave = clave;
                    ultimo = pixel_de_cuatro(t.pareja, fila, f0 + p, f1 + p);
                }
                salida[t.inicio] = ultimo;
            } else {
                salida[t.inicio] =
                    pixel_general(x_.celdas[static_cast<std::size_t>(t.celda)], fila);
            }
        }
    }

    void escribe_fila_general(const Eje::Celda& fila, std::uint32_t* salida) const {
        for (std::size_t i = 0; i < x_.celdas.size(); ++i) {
            salida[i] = pixel_general(x_.celdas[i], fila);
        }
    }

    // Per pair of weights that occurs on an axis, the 256 mixes of two
    // colours: rows of two kinds take turns, so each pair's are kept.
    void prepara_mezclas(const Eje& eje, std::vector<std::uint32_t>& mezclas) const {
        const Redondeo redondeo(eje.total);
        mezclas.resize(eje.parejas.size() * 256);
        for (std::size_t k = 0; k < eje.parejas.size(); ++k) {
            const std::uint32_t primero = eje.parejas[k];
            mezcla(primero, eje.total - primero, redondeo, &mezclas[k * 256]);
        }
    }

    void prepara_sumas_horizontales() {
        h_.sumas.assign(x_.parejas.size() * 256, Abierto{});
        for (std::size_t k = 0; k < x_.parejas.size(); ++k) {
            const std::uint32_t izquierda = x_.parejas[k];
            for (std::uint32_t a = 0; a < 16; ++a) {
                for (std::uint32_t b = 0; b < 16; ++b) {
                    Abierto& suma = h_.sumas[k * 256 + a * 16 + b];
                    suma_pesada(suma, static_cast<std::uint8_t>(a), izquierda);
                    suma_pesada(suma, static_cast<std::uint8_t>(b), x_.total - izquierda);
                }
            }
        }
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

    // Two rows' sums across, each already weighed by the column's pair,
    // weighed again by the row's two weights.
    std::uint32_t pixel_de_cuatro(int pareja, const Eje::Celda& fila, const std::uint8_t* arriba,
                                  const std::uint8_t* abajo) const {
        const Abierto* sumas = &h_.sumas[static_cast<std::size_t>(pareja) * 256];
        const Abierto& a = sumas[par(arriba[0], arriba[1])];
        const Abierto& b = sumas[par(abajo[0], abajo[1])];
        return cierra({fila.peso0 * a.pares + fila.peso1 * b.pares,
                       fila.peso0 * a.impares + fila.peso1 * b.impares},
                      redondeo_);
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
    // One for the program: every machine scales from its one thread (and
    // WebAssembly without threads has no thread-local storage).
    static Horizontal& horizontal() {
        static Horizontal h;
        return h;
    }

    Horizontal& h_;
    const Eje& x_;
    Eje y_;
    Redondeo redondeo_;
    std::array<Abierto, 16> abiertos_{};
    // Per pair of weights down, the 256 mixes of two colours.
    std::vector<std::uint32_t> mezclas_verticales_;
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
