#include "graficos.h"

#include "fuente8x8.h"
#include "maquina.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plataforma {

namespace {

// Detected on success and written back through initgraph's arguments.
constexpr int CONTROLADOR_DETECTADO = 9;
constexpr int MODO_DETECTADO = 2;

struct EstadoGrafico {
    std::uint8_t color = 15;
    std::uint8_t relleno = 15;
    int resultado = RESULTADO_CORRECTO;
};
EstadoGrafico grafico;

std::array<TextoEscrito, LUGARES_DE_TEXTO> textos{};
std::uint64_t textos_contados = 0;

std::uint8_t color_de(int c) {
    return static_cast<std::uint8_t>(c & 15);
}

// Coordinates arrive as any int; all arithmetic on them is done wide, so no
// argument can overflow before it is clipped.
using Coord = std::int64_t;

bool en_pantalla(Coord x, Coord y) {
    return x >= 0 && x < ANCHO && y >= 0 && y < ALTO;
}

// ---------------------------------------------------------------------------
// Rows, read several pixels at a time. The game's runs are about 20 pixels
// long, too short for a library call to pay for itself.

using Palabra = std::uint64_t;
constexpr Palabra UNOS = 0x0101010101010101u;

void escribe_palabra(std::uint8_t* p, Palabra w) {
    std::memcpy(p, &w, sizeof w);
}

#if defined(__SSE2__)
// Sixteen pixels per read: one compare covers most of a cell's row.
constexpr int POR_LECTURA = 16;
using Patron = __m128i;

Patron patron_de(std::uint8_t c) {
    return _mm_set1_epi8(static_cast<char>(c));
}

// Bit i set where p[i] is the patron's colour.
unsigned marcas(const std::uint8_t* p, Patron c) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, c)));
}

void escribe(std::uint8_t* p, Patron c) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), c);
}
#else
// Eight pixels per read, in a word.
constexpr int POR_LECTURA = 8;
using Patron = Palabra;

Patron patron_de(std::uint8_t c) {
    return c * UNOS;
}

unsigned marcas(const std::uint8_t* p, Patron c) {
    Palabra w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    // The high bit of every byte that matched, with no borrow from one byte
    // into the next; then gathered into the low eight bits, byte i to bit i.
    constexpr Palabra BAJOS = 0x7F7F7F7F7F7F7F7Fu;
    const Palabra v = w ^ c;
    const Palabra altos = ~(((v & BAJOS) + BAJOS) | v | BAJOS);
    return static_cast<unsigned>(((altos >> 7) * 0x0102040810204080u) >> 56);
}

void escribe(std::uint8_t* p, Patron c) {
    escribe_palabra(p, c);
}
#endif

constexpr unsigned TODAS = (1u << POR_LECTURA) - 1;

int primera(unsigned m) {
    return std::countr_zero(m);
}
int ultima(unsigned m) {
    return 31 - std::countl_zero(m);
}

// n >= POR_LECTURA: reads that overlap rather than a pixel-wise tail, the
// last one ending exactly at the run's end.
[[gnu::always_inline]] inline void escribe_tramo(std::uint8_t* p, int n, Patron c) {
    escribe(p, c);
    escribe(p + n - POR_LECTURA, c);
    for (int i = POR_LECTURA; i < n - POR_LECTURA; i += POR_LECTURA)
        escribe(p + i, c);
}

[[gnu::always_inline]] inline void llena(std::uint8_t* p, std::uint8_t c, Coord n) {
    if (n >= 64) {
        std::memset(p, c, static_cast<std::size_t>(n));
    } else if (n >= POR_LECTURA) {
        escribe_tramo(p, static_cast<int>(n), patron_de(c));
    } else if (n >= 8) {
        escribe_palabra(p, c * UNOS);
        escribe_palabra(p + n - 8, c * UNOS);
    } else {
        for (Coord i = 0; i < n; ++i)
            p[i] = c;
    }
}

// A row of the framebuffer and one colour looked for in it.
class Fila {
  public:
    Fila(const std::uint8_t* p, std::uint8_t color)
        : p_(p), color_(color), patron_(patron_de(color)) {}

    bool en(int x) const { return p_[x] == color_; }

    // The nearest pixel of the colour at or right of x, or ANCHO.
    int siguiente(int x) const {
        for (int lecturas = 0; x + POR_LECTURA <= ANCHO; x += POR_LECTURA, ++lecturas) {
            if (lecturas == CERCA) return siguiente_lejos(x);
            if (const unsigned m = marcas(p_ + x, patron_)) return x + primera(m);
        }
        while (x < ANCHO && !en(x))
            ++x;
        return x;
    }

    // The nearest pixel of the colour at or left of x, or -1.
    int anterior(int x) const {
        for (int lecturas = 0; x >= POR_LECTURA - 1; x -= POR_LECTURA, ++lecturas) {
            if (lecturas == CERCA) return anterior_lejos(x);
            const int inicio = x - (POR_LECTURA - 1);
            if (const unsigned m = marcas(p_ + inicio, patron_)) return inicio + ultima(m);
        }
        while (x >= 0 && !en(x))
            --x;
        return x;
    }

    // The first pixel in x..hasta of any other colour, or more than hasta.
    int otro(int x, int hasta) const {
        for (; x <= hasta && x + POR_LECTURA <= ANCHO; x += POR_LECTURA)
            if (const unsigned m = ~marcas(p_ + x, patron_) & TODAS) return x + primera(m);
        while (x <= hasta && en(x))
            ++x;
        return x;
    }

  private:
    // Past this many reads the library's own search wins.
    static constexpr int CERCA = 64 / POR_LECTURA;

    int siguiente_lejos(int x) const {
        const void* q = std::memchr(p_ + x, color_, static_cast<std::size_t>(ANCHO - x));
        return q ? static_cast<int>(static_cast<const std::uint8_t*>(q) - p_) : ANCHO;
    }
    int anterior_lejos(int x) const {
        const void* q = memrchr(p_, color_, static_cast<std::size_t>(x + 1));
        return q ? static_cast<int>(static_cast<const std::uint8_t*>(q) - p_) : -1;
    }

    const std::uint8_t* p_;
    std::uint8_t color_;
    Patron patron_;
};

// ---------------------------------------------------------------------------
// Clipped primitives over the framebuffer.

class Lienzo {
  public:
    Lienzo() : pixeles_(pantalla().pixeles.data()) { pantalla().cambiada = true; }

    std::uint8_t* fila(Coord y) const { return pixeles_ + y * ANCHO; }

    void pixel(Coord x, Coord y, std::uint8_t c) const {
        if (en_pantalla(x, y)) fila(y)[x] = c;
    }

    // x1 <= x2 and y1 <= y2.
    void horizontal(Coord x1, Coord x2, Coord y, std::uint8_t c) const {
        if (y < 0 || y >= ALTO) return;
        x1 = std::max<Coord>(x1, 0);
        x2 = std::min<Coord>(x2, ANCHO - 1);
        if (x1 <= x2) llena(fila(y) + x1, c, x2 - x1 + 1);
    }
    void vertical(Coord x, Coord y1, Coord y2, std::uint8_t c) const {
        if (x < 0 || x >= ANCHO) return;
        y1 = std::max<Coord>(y1, 0);
        y2 = std::min<Coord>(y2, ALTO - 1);
        if (y1 > y2) return;
        for (std::uint8_t* p = fila(y1) + x; y1 <= y2; ++y1, p += ANCHO)
            *p = c;
    }

    // Two vertical lines over the same rows, in one pass down them.
    void verticales(Coord xa, Coord xb, Coord y1, Coord y2, std::uint8_t c) const {
        const bool a = xa >= 0 && xa < ANCHO, b = xb >= 0 && xb < ANCHO && xb != xa;
        if (!a || !b) {
            if (a) vertical(xa, y1, y2, c);
            if (b) vertical(xb, y1, y2, c);
            return;
        }
        y1 = std::max<Coord>(y1, 0);
        y2 = std::min<Coord>(y2, ALTO - 1);
        if (y1 > y2) return;
        const Coord ancho = xb - xa;
        for (std::uint8_t* p = fila(y1) + xa; y1 <= y2; ++y1, p += ANCHO) {
            p[0] = c;
            p[ancho] = c;
        }
    }

  private:
    std::uint8_t* pixeles_;
};

// The eight points of a circle that share one offset (dx, dy).
void ocho_puntos(const Lienzo& l, Coord xc, Coord yc, Coord dx, Coord dy, std::uint8_t c) {
    l.pixel(xc + dx, yc + dy, c);
    l.pixel(xc - dx, yc + dy, c);
    l.pixel(xc + dx, yc - dy, c);
    l.pixel(xc - dx, yc - dy, c);
    l.pixel(xc + dy, yc + dx, c);
    l.pixel(xc - dy, yc + dx, c);
    l.pixel(xc + dy, yc - dx, c);
    l.pixel(xc - dy, yc - dx, c);
}

// Steps k of a line along an axis, from `inicio` in direction `paso` (+1 or
// -1) over `largo` steps, that land inside 0..limite-1.
struct Pasos {
    Coord primero, ultimo;
};
Pasos pasos_visibles(Coord inicio, Coord paso, Coord largo, Coord limite) {
    const Coord primero = paso > 0 ? -inicio : inicio - (limite - 1);
    const Coord ultimo = paso > 0 ? limite - 1 - inicio : inicio;
    return {std::max<Coord>(primero, 0), std::min(ultimo, largo)};
}

// k * corto / largo rounded to nearest, halves down; wide enough for any
// pair of int endpoints.
Coord desplazamiento(Coord k, Coord corto, Coord largo) {
    using Ancho = __int128;
    return static_cast<Coord>((2 * Ancho{k} * corto + largo - 1) / (2 * Ancho{largo}));
}

// ---------------------------------------------------------------------------
// Flood fill.
//
// A span fill: each row of the region is painted as whole runs, and the runs
// still to explore wait on an explicit stack as ranges of a row next to a
// painted run. While the fill runs, painted pixels that could be reached
// again take the border colour, which makes them walls: a run is never
// painted twice, and a pixel that already had the fill colour is still told
// apart from one this fill has reached, with no mask to clear and with one
// colour to search for. Those runs are logged and given the fill colour at
// the end; the rest are painted in it at once (see sigue).
//
// Bounds: runs of one row are separated by at least one border pixel (a run
// stops only at a wall, and two runs of one row can only meet through a pixel
// neither could cross), so no fill paints more than ANCHO / 2 runs per row.
// Each run pushes at most three ranges: the row beyond it and the two ends
// that stick out past the range it was found from.
constexpr std::size_t MAX_TRAMOS = static_cast<std::size_t>(ANCHO / 2) * ALTO;
constexpr std::size_t MAX_PENDIENTES = 3 * MAX_TRAMOS + 2;

// A range of one row: y in 9 bits, two x in 10 bits each, and for a range
// still to explore the direction it was reached in.
using Pendiente = std::uint32_t;
static_assert(ALTO <= 512 && ANCHO <= 1024);

constexpr Pendiente empaqueta(int y, int x1, int x2, int sentido) {
    return static_cast<Pendiente>(y) | static_cast<Pendiente>(x1) << 9 |
           static_cast<Pendiente>(x2) << 19 | static_cast<Pendiente>(sentido > 0) << 29;
}
constexpr int fila_de(Pendiente t) {
    return static_cast<int>(t & 0x1FF);
}
constexpr int desde_de(Pendiente t) {
    return static_cast<int>(t >> 9 & 0x3FF);
}
constexpr int hasta_de(Pendiente t) {
    return static_cast<int>(t >> 19 & 0x3FF);
}
constexpr int sentido_de(Pendiente t) {
    return (t >> 29 & 1) ? 1 : -1;
}

// Allocated once: a fill of the whole screen needs no more than this.
std::array<Pendiente, MAX_PENDIENTES> pendientes;
std::array<Pendiente, MAX_TRAMOS> pintados;

// A run izq..der, and whether a row holds exactly that run, walled at both
// ends. Looked at once per row of a column, so everything that does not
// depend on the row is worked out here. A run with a wall on either side,
// at least a read long, is checked from its left wall to its right one in
// reads that overlap: only the first pixel of the first read and the last of
// the last may have the border colour.
class Columna {
  public:
    Columna(int izq, int der, std::uint8_t borde, std::uint8_t color)
        : izq_(izq), der_(der), n_(der - izq + 1), borde_(borde), color_(color),
          cerrada_(izq > 0 && der < ANCHO - 1 && n_ >= POR_LECTURA), bordes_(patron_de(borde)),
          colores_(patron_de(color)) {}

    [[gnu::always_inline]] bool sigue_en(const std::uint8_t* p) const {
        if (!cerrada_) return sigue_en_general(p);
        constexpr int ULTIMA = POR_LECTURA - 1;
        unsigned otras = (marcas(p + izq_ - 1, bordes_) ^ 1u) |
                         (marcas(p + der_ + 1 - ULTIMA, bordes_) ^ 1u << ULTIMA);
        for (int x = izq_ - 1 + POR_LECTURA; x < der_ + 1 - ULTIMA; x += POR_LECTURA)
            otras |= marcas(p + x, bordes_);
        return otras == 0;
    }

    // Gives the run the fill colour in row p.
    [[gnu::always_inline]] void pinta(std::uint8_t* p) const {
        if (cerrada_)
            escribe_tramo(p + izq_, n_, colores_);
        else
            llena(p + izq_, color_, n_);
    }

  private:
    bool sigue_en_general(const std::uint8_t* p) const {
        const Fila f(p, borde_);
        return (izq_ == 0 || f.en(izq_ - 1)) && f.siguiente(izq_) == der_ + 1;
    }

    int izq_, der_, n_;
    std::uint8_t borde_, color_;
    bool cerrada_;
    Patron bordes_, colores_;
};

// The same for a run walled at both ends and from one read to almost two
// long, the game's cells among them: two reads that overlap cover it from
// wall to wall, and two stores paint it.
class CeldaDeDosLecturas {
  public:
    CeldaDeDosLecturas(int izq, int der, std::uint8_t borde, std::uint8_t color)
        : izq_(izq), der_(der), bordes_(patron_de(borde)), colores_(patron_de(color)) {}

    [[gnu::always_inline]] bool sigue_en(const std::uint8_t* p) const {
        constexpr int ULTIMA = POR_LECTURA - 1;
        return ((marcas(p + izq_ - 1, bordes_) ^ 1u) |
                (marcas(p + der_ + 1 - ULTIMA, bordes_) ^ 1u << ULTIMA)) == 0;
    }

    [[gnu::always_inline]] void pinta(std::uint8_t* p) const {
        escribe(p + izq_, colores_);
        escribe(p + der_ + 1 - POR_LECTURA, colores_);
    }

  private:
    int izq_, der_;
    Patron bordes_, colores_;
};

class Relleno {
  public:
    Relleno(std::uint8_t* pixeles, std::uint8_t borde, std::uint8_t color)
        : pixeles_(pixeles), borde_(borde), color_(color) {}

    void desde(int x, int y) {
        const Fila f = fila(y);
        if (f.en(x)) return;
        const int izq = f.anterior(x) + 1;
        const int der = f.siguiente(x) - 1;
        // With the same run painted in the rows above and below, the seed's
        // row is shut in like a row inside a column: its colour at once.
        const bool arriba = sigue(y, izq, der, -1) > 0;
        const bool abajo = sigue(y, izq, der, 1) > 0;
        if (arriba && abajo)
            llena(linea(y) + izq, color_, der - izq + 1);
        else
            pinta(y, izq, der);
        while (n_pendientes_ > 0)
            explora(pendientes[--n_pendientes_]);
        termina();
    }

  private:
    std::uint8_t* linea(int y) const { return pixeles_ + static_cast<std::ptrdiff_t>(y) * ANCHO; }
    Fila fila(int y) const { return Fila(linea(y), borde_); }

    void empuja(int y, int x1, int x2, int sentido) {
        pendientes[n_pendientes_++] = empaqueta(y, x1, x2, sentido);
    }

    void pinta(int y, int x1, int x2) {
        llena(linea(y) + x1, borde_, x2 - x1 + 1);
        if (color_ != borde_) pintados[n_pintados_++] = empaqueta(y, x1, x2, 0);
    }

    // A run just painted in row y, followed into the rows beyond it for as
    // long as each holds exactly the same run, walled at both ends: such a
    // row has no ends that stick out, so it needs neither the stack nor a
    // look back. The first row that differs is left on the stack.
    //
    // Only the last row of such a column can ever be reached again: the
    // others are shut in left and right by border pixels that were there
    // before the fill, and above and below by rows of the same column. They
    // take the fill colour at once; the last one is a wall like any run.
    //
    // Gives the number of rows the column reached.
    int sigue(int y, int izq, int der, int sentido) {
        const int n = der - izq + 1;
        const bool cerrada = izq > 0 && der < ANCHO - 1;
        const int k = cerrada && n >= POR_LECTURA && n <= 2 * POR_LECTURA - 2
                          ? recorre(y, sentido, CeldaDeDosLecturas(izq, der, borde_, color_))
                          : recorre(y, sentido, Columna(izq, der, borde_, color_));
        const int filas = sentido > 0 ? ALTO - 1 - y : y;
        if (k < filas) empuja(y + (k + 1) * sentido, izq, der, sentido);
        if (k > 0) pinta(y + k * sentido, izq, der);
        return k;
    }

    // Rows 1 to k beyond y hold the run; each takes its colour once the
    // next one is known to hold it too, and the last is left to the caller.
    template <class Tramo> int recorre(int y, int sentido, const Tramo& tramo) const {
        const int filas = sentido > 0 ? ALTO - 1 - y : y;
        const std::ptrdiff_t paso = sentido * ANCHO;
        // Locals, not members: the stores to the rows could otherwise alias
        // them and force a reload at every row.
        std::uint8_t* p = pixeles_ + static_cast<std::ptrdiff_t>(y) * ANCHO;
        int k = 0;
        for (; k < filas; ++k) {
            std::uint8_t* const siguiente = p + paso;
            if (!tramo.sigue_en(siguiente)) break;
            if (k > 0) tramo.pinta(p);
            p = siguiente;
        }
        return k;
    }

    // Paints every run of row y that touches the range, and follows each.
    // The row it was reached from is already painted over the range, so only
    // the ends of a run that stick out need a look back.
    void explora(Pendiente t) {
        const int y = fila_de(t), desde = desde_de(t), hasta = hasta_de(t);
        const int sentido = sentido_de(t);
        const Fila f = fila(y);
        int x = desde;
        if (!f.en(x)) {
            const int izq = f.anterior(x) + 1;
            const int der = f.siguiente(x) - 1;
            pinta(y, izq, der);
            if (izq < desde) empuja(y - sentido, izq, desde - 1, -sentido);
            if (der > hasta) empuja(y - sentido, hasta + 1, der, -sentido);
            sigue(y, izq, der, sentido);
            x = der + 1;
        }
        for (;;) {
            x = f.otro(x, hasta);
            if (x > hasta) break;
            const int der = f.siguiente(x) - 1;
            pinta(y, x, der);
            if (der > hasta) empuja(y - sentido, hasta + 1, der, -sentido);
            sigue(y, x, der, sentido);
            x = der + 1;
        }
    }

    void termina() {
        for (std::size_t i = 0; i < n_pintados_; ++i) {
            const Pendiente t = pintados[i];
            llena(linea(fila_de(t)) + desde_de(t), color_, hasta_de(t) - desde_de(t) + 1);
        }
    }

    std::uint8_t* pixeles_;
    std::uint8_t borde_;
    std::uint8_t color_;
    std::size_t n_pendientes_ = 0;
    std::size_t n_pintados_ = 0;
};

} // namespace

void reinicia_graficos() {
    grafico = EstadoGrafico{};
    textos = {};
    textos_contados = 0;
}

void initgraph(int* controlador, int* modo, const char*) {
    if (!maquina().abre_pantalla()) {
        grafico.resultado = SIN_PANTALLA;
        // The failure is reported in the driver code as well.
        if (controlador) *controlador = SIN_PANTALLA;
        return;
    }
    Pantalla& p = pantalla();
    p.abierta = true;
    borra(p.pixeles);
    p.cambiada = true;
    grafico.resultado = RESULTADO_CORRECTO;
    if (controlador) *controlador = CONTROLADOR_DETECTADO;
    if (modo) *modo = MODO_DETECTADO;
}

int graphresult() {
    // Reading the code clears it, so a later call reports only newer failures.
    const int codigo = grafico.resultado;
    grafico.resultado = RESULTADO_CORRECTO;
    return codigo;
}

const char* grapherrormsg(int codigo) {
    switch (codigo) {
    case RESULTADO_CORRECTO:
        return "No error";
    case SIN_PANTALLA:
        return "Graphics hardware not detected";
    // The screen needs no driver file, so these two never arise; the file
    // they name is the one a driver of this platform would be loaded from.
    case FALTA_EL_CONTROLADOR:
        return "Device driver file not found (PANTALLA.CTL)";
    case CONTROLADOR_NO_VALIDO:
        return "Invalid device driver file (PANTALLA.CTL)";
    case SIN_MEMORIA_PARA_EL_CONTROLADOR:
        return "Not enough memory to load driver";
    case MODO_NO_VALIDO:
        return "Invalid graphics mode for selected driver";
    case ERROR_DE_ENTRADA_SALIDA:
        return "Graphics I/O error";
    }
    // The text must outlive the call, as the fixed ones do.
    static char otro[32];
    std::snprintf(otro, sizeof otro, "Graphics error (%d)", codigo);
    return otro;
}

void cleardevice() {
    borra(pantalla().pixeles);
    pantalla().cambiada = true;
}

void setcolor(int color) {
    grafico.color = color_de(color);
}

void setfillstyle(int, int color) {
    grafico.relleno = color_de(color);
}

void rectangle(int izquierda, int arriba, int derecha, int abajo) {
    const Lienzo l;
    const Coord x1 = std::min(izquierda, derecha), x2 = std::max(izquierda, derecha);
    const Coord y1 = std::min(arriba, abajo), y2 = std::max(arriba, abajo);
    const std::uint8_t c = grafico.color;
    l.horizontal(x1, x2, y1, c);
    l.horizontal(x1, x2, y2, c);
    l.verticales(x1, x2, y1 + 1, y2 - 1, c);
}

void bar(int izquierda, int arriba, int derecha, int abajo) {
    const Lienzo l;
    const Coord x1 = std::min(izquierda, derecha), x2 = std::max(izquierda, derecha);
    const Coord y1 = std::max<Coord>(std::min(arriba, abajo), 0);
    const Coord y2 = std::min<Coord>(std::max(arriba, abajo), ALTO - 1);
    for (Coord y = y1; y <= y2; ++y)
        l.horizontal(x1, x2, y, grafico.relleno);
}

void circle(int x, int y, int radio) {
    const Lienzo l;
    const Coord xc = x, yc = y, r = radio;
    if (r < 0) return;
    // Nothing of it can show: skip the walk, which is long for a huge radius.
    if (xc + r < 0 || xc - r >= ANCHO || yc + r < 0 || yc - r >= ALTO) return;
    // The midpoint walk over one octant, mirrored into the other seven. It
    // starts on the axis at exactly the radius and moves one pixel at a time,
    // so the outline is closed and 8-connected: a 4-connected fill stays in.
    Coord dx = 0, dy = r, d = 1 - r;
    while (dx <= dy) {
        ocho_puntos(l, xc, yc, dx, dy, grafico.color);
        if (d < 0) {
            d += 2 * dx + 3;
        } else {
            d += 2 * (dx - dy) + 5;
            --dy;
        }
        ++dx;
    }
}

void line(int x1, int y1, int x2, int y2) {
    const Lienzo l;
    // Bresenham's line in closed form: at step k along the longer axis the
    // shorter one has moved k * corto / largo rounded to nearest, halves
    // down, which is what the incremental error term gives. The closed form
    // lets the walk start and stop at the screen's edges, so a line of any
    // length costs at most one screen width.
    const Coord dx = Coord{x2} - x1, dy = Coord{y2} - y1;
    const bool horizontal = std::abs(dx) >= std::abs(dy);
    const Coord a0 = horizontal ? x1 : y1, b0 = horizontal ? y1 : x1;
    const Coord da = horizontal ? dx : dy, db = horizontal ? dy : dx;
    const Coord largo = std::abs(da), corto = std::abs(db);
    const Coord paso_a = da < 0 ? -1 : 1, paso_b = db < 0 ? -1 : 1;
    const Pasos k = pasos_visibles(a0, paso_a, largo, horizontal ? ANCHO : ALTO);
    for (Coord i = k.primero; i <= k.ultimo; ++i) {
        const Coord a = a0 + paso_a * i;
        const Coord b = largo == 0 ? b0 : b0 + paso_b * desplazamiento(i, corto, largo);
        if (horizontal)
            l.pixel(a, b, grafico.color);
        else
            l.pixel(b, a, grafico.color);
    }
}

void floodfill(int x, int y, int borde) {
    const Lienzo l;
    if (!en_pantalla(x, y)) return;
    Relleno(l.fila(0), color_de(borde), grafico.relleno).desde(x, y);
}

namespace {

// Kept where it was drawn: over the one of the same place, or over the
// oldest place.
void anota_texto(int x, int y, std::uint8_t color, const char* texto) {
    TextoEscrito* sitio = &textos[0];
    for (TextoEscrito& t : textos) {
        if (t.numero != 0 && t.x == x && t.y == y) {
            sitio = &t;
            break;
        }
        if (t.numero < sitio->numero) sitio = &t;
    }
    const std::size_t largo = std::min(std::strlen(texto), sitio->bytes.size() - 1);
    const bool mismo = sitio->numero != 0 && sitio->x == x && sitio->y == y &&
                       sitio->color == color && std::strlen(sitio->bytes.data()) == largo &&
                       std::memcmp(sitio->bytes.data(), texto, largo) == 0;
    if (mismo) return;
    sitio->x = x;
    sitio->y = y;
    sitio->color = color;
    std::memcpy(sitio->bytes.data(), texto, largo);
    sitio->bytes[largo] = '\0';
    sitio->numero = ++textos_contados;
}

} // namespace

const std::array<TextoEscrito, LUGARES_DE_TEXTO>& textos_escritos() {
    return textos;
}

namespace {
LectorDeTextos lector_de_textos = nullptr;
} // namespace

void pon_lector_de_textos(LectorDeTextos lector) {
    lector_de_textos = lector;
}

void outtextxy(int x, int y, const char* texto) {
    const Lienzo l;
    if (!texto) return;
    const std::uint8_t c = grafico.color;
    anota_texto(x, y, c, texto);
    if (lector_de_textos != nullptr) lector_de_textos(x, y, c, texto);
    Coord cx = x;
    for (const char* s = texto; *s && cx < ANCHO; ++s, cx += 8) {
        if (cx + 8 <= 0) continue;
        const Glifo& g = glifo(static_cast<std::uint8_t>(*s));
        for (Coord fila_g = 0; fila_g < 8; ++fila_g) {
            const std::uint8_t bits = g[static_cast<std::size_t>(fila_g)];
            for (Coord col = 0; col < 8; ++col)
                if (bits & (0x80 >> col)) l.pixel(cx + col, Coord{y} + fila_g, c);
        }
    }
}

int getpixel(int x, int y) {
    return en_pantalla(x, y) ? pantalla().pixeles[static_cast<std::size_t>(y) * ANCHO + x] : 0;
}

} // namespace plataforma
