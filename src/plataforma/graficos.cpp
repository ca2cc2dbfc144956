#include "graficos.h"

#include "fuente8x8.h"
#include "maquina.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Coordinates arrive as any int; all arithmetic on them is done wide, so no
// argument can overflow before it is clipped.
using Coord = std::int64_t;

std::uint8_t* fila(Coord y) {
    return pantalla().pixeles.data() + y * ANCHO;
}

bool en_pantalla(Coord x, Coord y) {
    return x >= 0 && x < ANCHO && y >= 0 && y < ALTO;
}

void pon_pixel(Coord x, Coord y, std::uint8_t c) {
    if (en_pantalla(x, y)) fila(y)[x] = c;
}

void marca_cambio() {
    pantalla().cambiada = true;
}

void linea_horizontal(Coord x1, Coord x2, Coord y, std::uint8_t c) {
    if (y < 0 || y >= ALTO) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max<Coord>(x1, 0);
    x2 = std::min<Coord>(x2, ANCHO - 1);
    if (x1 <= x2) std::memset(fila(y) + x1, c, static_cast<std::size_t>(x2 - x1 + 1));
}

void linea_vertical(Coord x, Coord y1, Coord y2, std::uint8_t c) {
    if (x < 0 || x >= ANCHO) return;
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max<Coord>(y1, 0);
    y2 = std::min<Coord>(y2, ALTO - 1);
    for (std::uint8_t* p = fila(y1) + x; y1 <= y2; ++y1, p += ANCHO)
        *p = c;
}

// The eight points of a circle that share one offset (dx, dy).
void ocho_puntos(Coord xc, Coord yc, Coord dx, Coord dy, std::uint8_t c) {
    pon_pixel(xc + dx, yc + dy, c);
    pon_pixel(xc - dx, yc + dy, c);
    pon_pixel(xc + dx, yc - dy, c);
    pon_pixel(xc - dx, yc - dy, c);
    pon_pixel(xc + dy, yc + dx, c);
    pon_pixel(xc - dy, yc + dx, c);
    pon_pixel(xc + dy, yc - dx, c);
    pon_pixel(xc - dy, yc - dx, c);
}

// Steps k of a line along an axis, from `inicio` in direction `paso` (+1 or
// -1) over `largo` steps, that land inside 0..limite-1.
struct Pasos {
    Coord primero, ultimo;
};
Pasos pasos_visibles(Coord inicio, Coord paso, Coord largo, Coord limite) {
    Coord primero = paso > 0 ? -inicio : inicio - (limite - 1);
    Coord ultimo = paso > 0 ? limite - 1 - inicio : inicio;
    return {std::max<Coord>(primero, 0), std::min(ultimo, largo)};
}

// ---------------------------------------------------------------------------
// Flood fill.
//
// A span fill: each row of the region is painted as whole runs found with
// memchr, and the runs still to explore wait on an explicit stack as ranges
// of a row next to a painted run. While the fill runs, painted pixels take
// the border colour, which makes them walls: a run is never painted twice,
// and a pixel that already had the fill colour is still told apart from one
// this fill has reached, with no mask to clear. The painted runs are logged
// and given the fill colour at the end.
//
// Bounds: runs of one row are separated by at least one border pixel (a run
// stops only at a wall, and two runs of one row can only meet through a pixel
// neither could cross), so no fill paints more than ANCHO / 2 runs per row.
// Each run pushes at most three ranges: the row beyond it and the two ends
// that stick out past the range it was found from.
constexpr std::size_t MAX_TRAMOS = static_cast<std::size_t>(ANCHO / 2) * ALTO;
constexpr std::size_t MAX_PENDIENTES = 3 * MAX_TRAMOS + 2;

// A range of one row: y in 9 bits, two x in 10 bits each, and for a pending
// range one more bit for the direction it was reached in.
using Tramo = std::uint32_t;
static_assert(ALTO <= 512 && ANCHO <= 1024);

constexpr Tramo empaqueta(int y, int x1, int x2, bool hacia_abajo = false) {
    return static_cast<Tramo>(y) | static_cast<Tramo>(x1) << 9 | static_cast<Tramo>(x2) << 19 |
           static_cast<Tramo>(hacia_abajo) << 29;
}
constexpr int fila_de(Tramo t) {
    return static_cast<int>(t & 0x1FF);
}
constexpr int desde_de(Tramo t) {
    return static_cast<int>(t >> 9 & 0x3FF);
}
constexpr int hasta_de(Tramo t) {
    return static_cast<int>(t >> 19 & 0x3FF);
}
constexpr int sentido_de(Tramo t) {
    return (t >> 29 & 1) ? 1 : -1;
}

// Allocated once: a fill of the whole screen needs no more than this.
std::array<Tramo, MAX_PENDIENTES> pendientes;
std::array<Tramo, MAX_TRAMOS> pintados;

class Relleno {
  public:
    Relleno(std::uint8_t borde, std::uint8_t color) : borde_(borde), color_(color) {}

    void desde(int x, int y) {
        const std::uint8_t* p = fila(y);
        if (p[x] == borde_) return;
        const int izq = pared_izquierda(p, x) + 1;
        const int der = pared_derecha(p, x) - 1;
        pinta(y, izq, der);
        empuja(y - 1, izq, der, -1);
        empuja(y + 1, izq, der, 1);
        while (n_pendientes_ > 0)
            explora(pendientes[--n_pendientes_]);
        termina();
    }

  private:
    // The nearest wall at or right of x, or ANCHO.
    int pared_derecha(const std::uint8_t* p, int x) const {
        const void* pared = std::memchr(p + x, borde_, static_cast<std::size_t>(ANCHO - x));
        return pared ? static_cast<int>(static_cast<const std::uint8_t*>(pared) - p) : ANCHO;
    }

    // The nearest wall at or left of x, or -1.
    int pared_izquierda(const std::uint8_t* p, int x) const {
        const void* pared = memrchr(p, borde_, static_cast<std::size_t>(x + 1));
        return pared ? static_cast<int>(static_cast<const std::uint8_t*>(pared) - p) : -1;
    }

    // The first pixel in x..hasta that is not a wall, or hasta + 1.
    int primer_hueco(const std::uint8_t* p, int x, int hasta) const {
        while (x <= hasta && p[x] == borde_)
            ++x;
        return x;
    }

    void empuja(int y, int x1, int x2, int sentido) {
        if (y < 0 || y >= ALTO) return;
        pendientes[n_pendientes_++] = empaqueta(y, x1, x2, sentido > 0);
    }

    void pinta(int y, int x1, int x2) {
        std::memset(fila(y) + x1, borde_, static_cast<std::size_t>(x2 - x1 + 1));
        if (color_ != borde_) pintados[n_pintados_++] = empaqueta(y, x1, x2);
    }

    // Paints every run of row y that touches the range, and queues what lies
    // next to each run. The row it was reached from is already painted over
    // the range, so only the ends of a run that stick out need a look back.
    void explora(Tramo t) {
        const int y = fila_de(t), desde = desde_de(t), hasta = hasta_de(t);
        const int sentido = sentido_de(t);
        const std::uint8_t* p = fila(y);
        int x = desde;
        if (p[x] != borde_) {
            const int izq = pared_izquierda(p, x) + 1;
            const int der = pared_derecha(p, x) - 1;
            pinta(y, izq, der);
            empuja(y + sentido, izq, der, sentido);
            if (izq < desde) empuja(y - sentido, izq, desde - 1, -sentido);
            if (der > hasta) empuja(y - sentido, hasta + 1, der, -sentido);
            x = der + 1;
        }
        for (;;) {
            x = primer_hueco(p, x, hasta);
            if (x > hasta) break;
            const int der = pared_derecha(p, x) - 1;
            pinta(y, x, der);
            empuja(y + sentido, x, der, sentido);
            if (der > hasta) empuja(y - sentido, hasta + 1, der, -sentido);
            x = der + 1;
        }
    }

    void termina() {
        for (std::size_t i = 0; i < n_pintados_; ++i) {
            const Tramo t = pintados[i];
            std::memset(fila(fila_de(t)) + desde_de(t), color_,
                        static_cast<std::size_t>(hasta_de(t) - desde_de(t) + 1));
        }
    }

    std::uint8_t borde_;
    std::uint8_t color_;
    std::size_t n_pendientes_ = 0;
    std::size_t n_pintados_ = 0;
};

std::uint8_t color_de(int c) {
    return static_cast<std::uint8_t>(c & 15);
}

} // namespace

void reinicia_graficos() {
    grafico = EstadoGrafico{};
}

void initgraph(int* graphdriver, int* graphmode, const char*) {
    if (!maquina().abre_pantalla()) {
        grafico.resultado = grNotDetected;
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
    static char otro[32];
    std::snprintf(otro, sizeof otro, "Graphics error (%d)", errorcode);
    return otro;
}

void cleardevice() {
    pantalla().pixeles.fill(0);
    marca_cambio();
}

void setcolor(int color) {
    grafico.color = color_de(color);
}

void setfillstyle(int, int color) {
    grafico.relleno = color_de(color);
}

void rectangle(int left, int top, int right, int bottom) {
    const std::uint8_t c = grafico.color;
    linea_horizontal(left, right, top, c);
    linea_horizontal(left, right, bottom, c);
    linea_vertical(left, top, bottom, c);
    linea_vertical(right, top, bottom, c);
    marca_cambio();
}

void bar(int left, int top, int right, int bottom) {
    Coord y1 = std::min(top, bottom), y2 = std::max(top, bottom);
    y1 = std::max<Coord>(y1, 0);
    y2 = std::min<Coord>(y2, ALTO - 1);
    for (Coord y = y1; y <= y2; ++y)
        linea_horizontal(left, right, y, grafico.relleno);
    marca_cambio();
}

void circle(int x, int y, int radius) {
    marca_cambio();
    const Coord xc = x, yc = y, r = radius;
    if (r < 0) return;
    // Nothing of it can show: skip the walk, which is long for a huge radius.
    if (xc + r < 0 || xc - r >= ANCHO || yc + r < 0 || yc - r >= ALTO) return;
    // The midpoint walk over one octant, mirrored into the other seven. It
    // starts on the axis at exactly the radius and moves one pixel at a time,
    // so the outline is closed and 8-connected: a 4-connected fill stays in.
    Coord dx = 0, dy = r, d = 1 - r;
    while (dx <= dy) {
        ocho_puntos(xc, yc, dx, dy, grafico.color);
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
    marca_cambio();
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
        const Coord b = largo == 0 ? b0 : b0 + paso_b * ((2 * i * corto + largo - 1) / (2 * largo));
        if (horizontal)
            pon_pixel(a, b, grafico.color);
        else
            pon_pixel(b, a, grafico.color);
    }
}

void floodfill(int x, int y, int border) {
    marca_cambio();
    if (!en_pantalla(x, y)) return;
    Relleno(color_de(border), grafico.relleno).desde(x, y);
}

void outtextxy(int x, int y, const char* textstring) {
    marca_cambio();
    if (!textstring) return;
    const std::uint8_t c = grafico.color;
    Coord cx = x;
    for (const char* s = textstring; *s && cx < ANCHO; ++s, cx += 8) {
        if (cx + 8 <= 0) continue;
        const Glifo& g = glifo(static_cast<std::uint8_t>(*s));
        for (Coord fila_g = 0; fila_g < 8; ++fila_g) {
            const std::uint8_t bits = g[static_cast<std::size_t>(fila_g)];
            for (Coord col = 0; col < 8; ++col)
                if (bits & (0x80 >> col)) pon_pixel(cx + col, Coord{y} + fila_g, c);
        }
    }
}

int getpixel(int x, int y) {
    return en_pantalla(x, y) ? fila(y)[x] : 0;
}

} // namespace plataforma
