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
constexpr int DRIVER_VGA = 9;
constexpr int MODO_VGAHI = 2;

struct EstadoGrafico {
    std::uint8_t color = 15;
    std::uint8_t relleno = 15;
    int resultado = grOk;
};
EstadoGrafico grafico;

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
// Rows, eight pixels at a time. The game's runs are about 20 pixels long, too
// short for a library call to pay for itself.

using Palabra = std::uint64_t;
constexpr Palabra UNOS = 0x0101010101010101u;
constexpr Palabra ALTOS = 0x8080808080808080u;
constexpr Palabra BAJOS = 0x7F7F7F7F7F7F7F7Fu;

// Byte i of the word is pixel i, whatever the machine's byte order.
Palabra lee_palabra(const std::uint8_t* p) {
    Palabra w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

void escribe_palabra(std::uint8_t* p, Palabra w) {
    std::memcpy(p, &w, sizeof w);
}

// The high bit of every byte of v that is zero, and no other bit: exact, with
// no borrow from one byte into the next, so the last one found is right too.
Palabra bytes_nulos(Palabra v) {
    return ~(((v & BAJOS) + BAJOS) | v | BAJOS);
}

// Non-zero when some byte of v is zero. Cheaper than bytes_nulos, whose
// marks it does not give exactly.
Palabra hay_nulo(Palabra v) {
    return (v - UNOS) & ~v & ALTOS;
}

int primer_byte(Palabra marcas) {
    return std::countr_zero(marcas) / 8;
}
int ultimo_byte(Palabra marcas) {
    return 7 - std::countl_zero(marcas) / 8;
}

[[gnu::always_inline]] inline void llena(std::uint8_t* p, std::uint8_t c, Coord n) {
    if (n >= 64) {
        std::memset(p, c, static_cast<std::size_t>(n));
    } else if (n >= 8) {
        // Overlapping word stores, the last ones ending exactly at the end.
        const Palabra w = c * UNOS;
        escribe_palabra(p, w);
        escribe_palabra(p + n - 8, w);
        if (n > 16) {
            escribe_palabra(p + 8, w);
            escribe_palabra(p + n - 16, w);
        }
        if (n > 32) {
            for (Coord i = 16; i < n - 16; i += 8)
                escribe_palabra(p + i, w);
        }
    } else {
        for (Coord i = 0; i < n; ++i)
            p[i] = c;
    }
}

// A row of the framebuffer and one colour looked for in it.
class Fila {
  public:
    Fila(const std::uint8_t* p, std::uint8_t color) : p_(p), color_(color), patron_(color * UNOS) {}

    bool en(int x) const { return p_[x] == color_; }

    // The nearest pixel of the colour at or right of x, or ANCHO.
    int siguiente(int x) const {
        for (int palabras = 0; x + 8 <= ANCHO; x += 8, ++palabras) {
            if (palabras == 4) return siguiente_lejos(x);
            const Palabra marcas = bytes_nulos(lee_palabra(p_ + x) ^ patron_);
            if (marcas) return x + primer_byte(marcas);
        }
        while (x < ANCHO && !en(x))
            ++x;
        return x;
    }

    // The nearest pixel of the colour at or left of x, or -1.
    int anterior(int x) const {
        for (int palabras = 0; x >= 7; x -= 8, ++palabras) {
            if (palabras == 4) return anterior_lejos(x);
            const Palabra marcas = bytes_nulos(lee_palabra(p_ + x - 7) ^ patron_);
            if (marcas) return x - 7 + ultimo_byte(marcas);
        }
        while (x >= 0 && !en(x))
            --x;
        return x;
    }

    // The first pixel in x..hasta of any other colour, or more than hasta.
    int otro(int x, int hasta) const {
        for (; x <= hasta && x + 8 <= ANCHO; x += 8) {
            const Palabra otros = ~bytes_nulos(lee_palabra(p_ + x) ^ patron_) & ALTOS;
            if (otros) return x + primer_byte(otros);
        }
        while (x <= hasta && en(x))
            ++x;
        return x;
    }

  private:
    // Long runs: the library's vector search wins.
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
    Palabra patron_;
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

#if defined(__SSE2__)
// Sixteen pixels at a time: one compare looks at a whole cell's edge and
// most of its inside. Other machines take the word-wise way below.
constexpr bool HAY_BLOQUES = true;
using Bloque = __m128i;

// Bit i set where pixel p[i] has the colour.
unsigned marcas_en_bloque(const std::uint8_t* p, Bloque colores) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, colores)));
}

void llena_bloque(std::uint8_t* p, Bloque colores) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), colores);
}

Bloque bloque_de(std::uint8_t c) {
    return _mm_set1_epi8(static_cast<char>(c));
}
#else
constexpr bool HAY_BLOQUES = false;
struct Bloque {};
unsigned marcas_en_bloque(const std::uint8_t*, Bloque) {
    return 0;
}
void llena_bloque(std::uint8_t*, Bloque) {}
Bloque bloque_de(std::uint8_t) {
    return {};
}
#endif

// A run izq..der, and whether a row holds exactly that run, walled at both
// ends. Looked at once per row of a column, so everything that does not
// depend on the row is worked out here. Runs of 15 to 30 pixels between two
// walls, the game's cells among them, are looked at as two blocks that
// overlap: the first from the left wall, the second up to the right one.
// Runs of 8 to 24 pixels against an edge of the screen take three words.
class Columna {
  public:
    Columna(int izq, int der, std::uint8_t borde, std::uint8_t color)
        : izq_(izq), der_(der), n_(der - izq + 1), borde_(borde), color_(color),
          patron_(borde * UNOS), abierta_izq_(izq == 0), abierta_der_(der == ANCHO - 1),
          media_(HAY_BLOQUES && !abierta_izq_ && !abierta_der_ && n_ >= 16 && n_ <= 30),
          corta_(n_ >= 8 && n_ <= 24), medio_(n_ > 16 ? izq + 8 : izq), bordes_(bloque_de(borde)),
          colores_(bloque_de(color)) {}

    [[gnu::always_inline]] bool sigue_en(const std::uint8_t* p) const {
        if (media_) {
            // Only the first pixel of the first block and the last of the
            // second may be walls.
            const unsigned izq = marcas_en_bloque(p + izq_ - 1, bordes_);
            const unsigned der = marcas_en_bloque(p + der_ - 14, bordes_);
            return (izq | der << 16) == 0x80000001u;
        }
        if (!abierta_izq_ && p[izq_ - 1] != borde_) return false;
        if (!abierta_der_ && p[der_ + 1] != borde_) return false;
        if (corta_) return !(hay(p, izq_) | hay(p, medio_) | hay(p, der_ - 7));
        if (n_ < 8) {
            for (int x = izq_; x <= der_; ++x)
                if (p[x] == borde_) return false;
            return true;
        }
        Palabra marcas = hay(p, der_ - 7);
        for (int x = izq_; x < der_ - 7; x += 8)
            marcas |= hay(p, x);
        return marcas == 0;
    }

    // Gives the run the fill colour in row p.
    [[gnu::always_inline]] void pinta(std::uint8_t* p) const {
        if (media_) {
            llena_bloque(p + izq_, colores_);
            llena_bloque(p + der_ - 15, colores_);
        } else if (corta_) {
            const Palabra w = color_ * UNOS;
            escribe_palabra(p + izq_, w);
            escribe_palabra(p + medio_, w);
            escribe_palabra(p + der_ - 7, w);
        } else {
            llena(p + izq_, color_, n_);
        }
    }

  private:
    [[gnu::always_inline]] Palabra hay(const std::uint8_t* p, int x) const {
        return hay_nulo(lee_palabra(p + x) ^ patron_);
    }

    int izq_, der_, n_;
    std::uint8_t borde_, color_;
    Palabra patron_;
    bool abierta_izq_, abierta_der_, media_, corta_;
    int medio_;
    Bloque bordes_, colores_;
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
        pinta(y, izq, der);
        sigue(y, izq, der, -1);
        sigue(y, izq, der, 1);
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
    void sigue(int y, int izq, int der, int sentido) {
        // Locals, not members: the stores to the rows could otherwise alias
        // them and force a reload at every row.
        std::uint8_t* const pixeles = pixeles_;
        const Columna columna(izq, der, borde_, color_);
        const int filas = sentido > 0 ? ALTO - 1 - y : y;
        const std::ptrdiff_t paso = sentido * ANCHO;
        // Rows 1 to k beyond y hold the run; each takes its colour once the
        // next one is known to hold it too.
        std::uint8_t* p = pixeles + static_cast<std::ptrdiff_t>(y) * ANCHO;
        int k = 0;
        for (; k < filas; ++k) {
            std::uint8_t* const siguiente = p + paso;
            if (!columna.sigue_en(siguiente)) break;
            if (k > 0) columna.pinta(p);
            p = siguiente;
        }
        if (k < filas) empuja(y + (k + 1) * sentido, izq, der, sentido);
        if (k > 0) pinta(y + k * sentido, izq, der);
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
}

void initgraph(int* graphdriver, int* graphmode, const char*) {
    if (!maquina().abre_pantalla()) {
        grafico.resultado = grNotDetected;
        // The classic library reports the failure in the driver code as well.
        if (graphdriver) *graphdriver = grNotDetected;
        return;
    }
    Pantalla& p = pantalla();
    p.abierta = true;
    p.pixeles.fill(0);
    p.cambiada = true;
    grafico.resultado = grOk;
    if (graphdriver) *graphdriver = DRIVER_VGA;
    if (graphmode) *graphmode = MODO_VGAHI;
}

int graphresult() {
    // Reading the code clears it, so a later call reports only newer failures.
    const int codigo = grafico.resultado;
    grafico.resultado = grOk;
    return codigo;
}

const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk:
        return "No error";
    case grNotDetected:
        return "Graphics hardware not detected";
    case grFileNotFound:
        return "Device driver file not found (EGAVGA.BGI)";
    case grInvalidDriver:
        return "Invalid device driver file (EGAVGA.BGI)";
    case grNoLoadMem:
        return "Not enough memory to load driver";
    case grInvalidMode:
        return "Invalid graphics mode for selected driver";
    case grIOerror:
        return "Graphics I/O error";
    }
    // The text must outlive the call, as the fixed ones do.
    static char otro[32];
    std::snprintf(otro, sizeof otro, "Graphics error (%d)", errorcode);
    return otro;
}

void cleardevice() {
    pantalla().pixeles.fill(0);
    pantalla().cambiada = true;
}

void setcolor(int color) {
    grafico.color = color_de(color);
}

void setfillstyle(int, int color) {
    grafico.relleno = color_de(color);
}

void rectangle(int left, int top, int right, int bottom) {
    const Lienzo l;
    const Coord x1 = std::min(left, right), x2 = std::max(left, right);
    const Coord y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    const std::uint8_t c = grafico.color;
    l.horizontal(x1, x2, y1, c);
    l.horizontal(x1, x2, y2, c);
    l.vertical(x1, y1 + 1, y2 - 1, c);
    l.vertical(x2, y1 + 1, y2 - 1, c);
}

void bar(int left, int top, int right, int bottom) {
    const Lienzo l;
    const Coord x1 = std::min(left, right), x2 = std::max(left, right);
    const Coord y1 = std::max<Coord>(std::min(top, bottom), 0);
    const Coord y2 = std::min<Coord>(std::max(top, bottom), ALTO - 1);
    for (Coord y = y1; y <= y2; ++y)
        l.horizontal(x1, x2, y, grafico.relleno);
}

void circle(int x, int y, int radius) {
    const Lienzo l;
    const Coord xc = x, yc = y, r = radius;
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

void floodfill(int x, int y, int border) {
    const Lienzo l;
    if (!en_pantalla(x, y)) return;
    Relleno(l.fila(0), color_de(border), grafico.relleno).desde(x, y);
}

void outtextxy(int x, int y, const char* textstring) {
    const Lienzo l;
    if (!textstring) return;
    const std::uint8_t c = grafico.color;
    Coord cx = x;
    for (const char* s = textstring; *s && cx < ANCHO; ++s, cx += 8) {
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
