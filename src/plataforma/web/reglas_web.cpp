// The rules the page asks the module for, so that it keeps no copy of its
// own: where the picture goes in the page, the picture pixel under a point
// of the page, the settings' text, keys and size modes. They hold no state:
// any instance of the module answers them, its program running or ended.
#include "reglas_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "../encuadre.h"
#include "../maquina.h"

namespace plataforma {

Ajustes ajustes_de_bits(int bits) {
    Ajustes a;
    a.formas = (bits & 1) != 0;
    a.teclado = (bits & 2) != 0;
    const int modo = bits >> 2 & 3;
    a.escala = modo <= static_cast<int>(ModoDeEscala::llena) ? static_cast<ModoDeEscala>(modo)
                                                            : ModoDeEscala::automatico;
    return a;
}

int bits_de_ajustes(const Ajustes& a) {
    return (a.formas ? 1 : 0) | (a.teclado ? 2 : 0) | static_cast<int>(a.escala) << 2;
}

namespace {

// The page's points come in fractions of a device pixel; this many to one
// is far finer than any pointer.
constexpr std::int64_t PARTES = 1024;

std::int64_t en_partes(double v) {
    return std::isfinite(v) ? static_cast<std::int64_t>(std::floor(
                                  std::clamp(v, -1e9, 1e9) * static_cast<double>(PARTES)))
                            : 0;
}

// The settings' text, both ways; longer stored text is cut here.
char texto[256];

} // namespace

} // namespace plataforma

extern "C" {

// The picture's place in a free area of ancho x alto device pixels, at
// `densidad` device pixels per CSS pixel, in the size mode `modo` (0 auto,
// 1 entera, 2 llena): x, y, width and height, at the address given.
EMSCRIPTEN_KEEPALIVE int* colorines_encuadre(int ancho, int alto, double densidad, int modo) {
    static int caja[4];
    const plataforma::Rectangulo r = plataforma::encuadre(
        {ancho, alto}, plataforma::ajustes_de_bits(modo << 2).escala, densidad);
    caja[0] = r.x;
    caja[1] = r.y;
    caja[2] = r.ancho;
    caja[3] = r.alto;
    return caja;
}

// The picture pixel under the point (x, y), in device pixels of the page's
// scene, with the picture shown at (ix, iy) at iw x ih device pixels and
// the part (vx, vy, vw, vh) of the scene showing it: x + 1024 y, clamped to
// the picture, plus 1 << 20 where the point is on the picture's visible part.
EMSCRIPTEN_KEEPALIVE int colorines_punto(double x, double y, int ix, int iy, int iw, int ih,
                                         int vx, int vy, int vw, int vh) {
    using plataforma::ALTO, plataforma::ANCHO, plataforma::PARTES;
    if (iw <= 0 || ih <= 0) return 0;
    const std::int64_t nx = plataforma::en_partes(x), ny = plataforma::en_partes(y);
    const int px = plataforma::pixel_en_el_eje(nx, PARTES, ix, iw, ANCHO);
    const int py = plataforma::pixel_en_el_eje(ny, PARTES, iy, ih, ALTO);
    const bool dentro = px >= 0 && px < ANCHO && py >= 0 && py < ALTO && nx >= vx * PARTES &&
                        nx < (std::int64_t{vx} + vw) * PARTES && ny >= vy * PARTES &&
                        ny < (std::int64_t{vy} + vh) * PARTES;
    return std::clamp(px, 0, ANCHO - 1) | std::clamp(py, 0, ALTO - 1) << 10 |
           (dentro ? 1 << 20 : 0);
}

// Where the page writes a settings' text, or a mode's name, for the
// functions below, and reads the text they write.
EMSCRIPTEN_KEEPALIVE char* colorines_texto() {
    return plataforma::texto;
}

// The settings a text of `bytes` bytes at colorines_texto says, as the
// window reads its file: what it does not know leaves the defaults.
EMSCRIPTEN_KEEPALIVE int colorines_lee_ajustes(int bytes) {
    const auto n = static_cast<std::size_t>(std::clamp<int>(bytes, 0, sizeof plataforma::texto));
    return plataforma::bits_de_ajustes(
        plataforma::lee_ajustes(std::string_view(plataforma::texto, n)).ajustes);
}

// The settings' text, as the window writes its file, at colorines_texto;
// gives its length.
EMSCRIPTEN_KEEPALIVE int colorines_escribe_ajustes(int bits) {
    const std::string t = plataforma::escribe_ajustes(plataforma::ajustes_de_bits(bits));
    const std::size_t n = std::min(t.size(), sizeof plataforma::texto);
    std::copy_n(t.data(), n, plataforma::texto);
    return static_cast<int>(n);
}

// The settings after the key F`numero`, or -1 where that key is not one of
// the settings' own.
EMSCRIPTEN_KEEPALIVE int colorines_atajo(int numero, int bits) {
    const auto atajo = plataforma::atajo_de_tecla_f(numero);
    if (!atajo) return -1;
    return plataforma::bits_de_ajustes(
        plataforma::aplica_atajo(plataforma::ajustes_de_bits(bits), *atajo));
}

// The size mode named by the `bytes` bytes at colorines_texto, as the
// settings' text names it, or -1.
EMSCRIPTEN_KEEPALIVE int colorines_modo_de_nombre(int bytes) {
    const auto n = static_cast<std::size_t>(std::clamp<int>(bytes, 0, sizeof plataforma::texto));
    const auto modo = plataforma::modo_de_nombre(std::string_view(plataforma::texto, n));
    return modo ? static_cast<int>(*modo) : -1;
}
}
