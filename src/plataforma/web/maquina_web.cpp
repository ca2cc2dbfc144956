#include "maquina_web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "../cp437.h"
#include "../escalado.h"
#include "../formas.h"
#include "../maquina.h"
#include "../puntero_de_teclado.h"
#include "reglas_web.h"
#include "teclado_web.h"
#include "voz_web.h"

// The page's side of the machine (web/*.js, the bridge in web/arranque.js) is reached through the
// object it hands to the module as Module.pagina; the page reaches the
// machine through the functions exported at the end of this file.

// Whether the page has a 2D canvas to draw on.
EM_JS(int, pagina_abre_pantalla, (), { return Module.pagina.abrePantalla() ? 1 : 0; });

// RGBA bytes of a whole picture, straight from the module's memory, and the
// rectangle where it differs from the one before, which is all that the
// page's scaled view has to draw again.
EM_JS(void, pagina_presenta,
      (const std::uint32_t* rgba, int puntero_visible, int x, int y, int ancho, int alto), {
          Module.pagina.presenta(
              new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480),
              puntero_visible != 0, {x : x, y : y, ancho : ancho, alto : alto});
      });

// Whether the page keeps the checksum of every picture presented (its tests
// compare them with a replay's), and where it gets the next one.
EM_JS(int, pagina_quiere_sumas, (), { return Module.pagina.sumas ? 1 : 0; });
EM_JS(void, pagina_suma, (const char* suma), { Module.pagina.sumas.push(UTF8ToString(suma)); });

// The player's settings as the page keeps them, as reglas_web.h packs them.
EM_JS(int, pagina_ajustes, (), { return Module.pagina.ajustes(); });
// Where the keyboard put the driver's pointer: the page draws its marker
// there, since no script can move the system pointer.
EM_JS(void, pagina_marca, (int x, int y), { Module.pagina.marca(x, y); });

EM_JS(double, pagina_reloj_ms, (), { return performance.now(); });
EM_JS(double, pagina_calendario_ms, (), { return Date.now(); });
EM_JS(int, pagina_desfase_local_s, (), { return -new Date().getTimezoneOffset() * 60; });

EM_JS(void, pagina_escribe, (const char* texto, int bytes),
      { Module.pagina.escribe(UTF8ToString(texto, bytes)); });
EM_JS(void, pagina_borra_consola, (), { Module.pagina.borraConsola(); });
// The end, with its status and how the last game went (Desenlace's order).
EM_JS(void, pagina_termina, (int estado, int desenlace), { Module.pagina.termina(estado, desenlace); });

// Gives the browser control for up to ms milliseconds; the page ends the
// wait early, through Module.despierta, when input comes in.
EM_ASYNC_JS(void, pagina_espera, (double ms), {
    await new Promise(function(fin) {
        var temporizador = setTimeout(despierta, ms);
        function despierta() {
            clearTimeout(temporizador);
            Module.despierta = null;
            fin();
        }
        Module.despierta = despierta;
    });
});

// A program that has ended stays where it is: the page shows the end, and
// starting again makes a new instance of the module.
EM_ASYNC_JS(void, pagina_detiene, (), { await new Promise(function(){}); });

namespace plataforma {

namespace {

constexpr std::size_t PIXELES = static_cast<std::size_t>(ANCHO) * ALTO;

// The scaled view is handed to the page a band of rows at a time, through a
// buffer of this many pixels: a 4K screen's full width takes some 60 rows a
// band, and the module's memory never has to grow for a larger screen.
constexpr std::size_t VISTA_PIXELES = std::size_t{1} << 18;

// The smallest rectangle holding every pixel where the two pictures differ;
// empty where they are the same. Eight pixels a step where they are all the
// same, as most are: the first presents run in the browser's baseline
// compiler, which pays for every step of a loop.
Rectangulo diferencia(const Pixeles& antes, const Pixeles& ahora) {
    constexpr int JUNTOS = 8;
    static_assert(ANCHO % JUNTOS == 0);
    int x0 = ANCHO, y0 = ALTO, x1 = 0, y1 = 0;
    for (int y = 0; y < ALTO; ++y) {
        const auto fila = static_cast<std::size_t>(y) * ANCHO;
        for (int x = 0; x < ANCHO; x += JUNTOS) {
            const auto i = fila + static_cast<std::size_t>(x);
            std::uint64_t a = 0, b = 0;
            std::memcpy(&a, antes.data() + i, sizeof a);
            std::memcpy(&b, ahora.data() + i, sizeof b);
            if (a == b) continue;
            for (int k = x; k < x + JUNTOS; ++k) {
                if (antes[fila + static_cast<std::size_t>(k)] ==
                    ahora[fila + static_cast<std::size_t>(k)])
                    continue;
                x0 = std::min(x0, k);
                x1 = std::max(x1, k + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
        }
    }
    if (x1 == 0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A shape belongs to its whole cell: a change anywhere in a cell may ink or
// clear all of its inside, so the view is drawn again by whole cells.
Rectangulo con_casillas_enteras(Rectangulo r, const Tablero& t) {
    const int x0 = t.origen.x, y0 = t.origen.y;
    const int x1 = x0 + t.columnas * t.lado, y1 = y0 + t.filas * t.lado;
    if (r.ancho <= 0 || r.alto <= 0 || r.x >= x1 || r.y >= y1 || r.x + r.ancho <= x0 ||
        r.y + r.alto <= y0)
        return r;
    const auto antes = [&t](int v, int desde, int hasta) {
        return desde + (std::clamp(v, desde, hasta) - desde) / t.lado * t.lado;
    };
    const auto despues = [&t](int v, int desde, int hasta) {
        return desde + (std::clamp(v, desde, hasta) - desde + t.lado - 1) / t.lado * t.lado;
    };
    const int a = std::min(r.x, antes(r.x, x0, x1));
    const int b = std::min(r.y, antes(r.y, y0, y1));
    const int c = std::max(r.x + r.ancho, despues(r.x + r.ancho, x0, x1));
    const int d = std::max(r.y + r.alto, despues(r.y + r.alto, y0, y1));
    return {a, b, c - a, d - b};
}

class MaquinaWeb final : public Maquina {
  public:
    explicit MaquinaWeb(const Tablero& tablero)
        : tablero_(tablero), vista_del_jugador_(tablero), puntero_(tablero) {
        // Bytes R, G, B, A in memory: a little-endian word reads A B G R.
        for (std::size_t i = 0; i < PALETA.size(); ++i) {
            const std::uint32_t rgb = PALETA[i];
            rgba_[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        }
        pon_en_color_0();
        sumas_ = pagina_quiere_sumas() != 0;
        const Ajustes ajustes = ajustes_de_bits(pagina_ajustes());
        ajusta(ajustes.formas, ajustes.teclado);
        ajusta_voz_web(ajustes.voz.value_or(true), ajustes.teclado);
    }

    // A setting switched: the page then draws the view again from the last
    // picture. Nothing is presented, so the trace does not see it; a
    // recording notes the shapes at the next poll.
    void ajusta(bool formas, bool teclado) {
        vista_del_jugador_.pon_formas(formas);
        puntero_.activa(teclado);
        mostrada_ = &vista_del_jugador_.de(ultima_);
    }

    // Whether the keyboard pointer took the key; the game then does not
    // hear it.
    bool toma_el_puntero(bool extendida, std::uint8_t codigo, bool repetida) {
        if (!puntero_.activo()) return false;
        const auto tecla = tecla_del_puntero(extendida, codigo);
        if (!tecla) return false;
        const PunteroDeTeclado::Efecto efecto = puntero_.atiende(*tecla, repetida);
        if (efecto.movido) {
            const DriverRaton::Lectura l = raton().actual();
            pagina_marca(l.x, l.y);
        } else if (efecto.tomada && *tecla != TeclaDelPuntero::clic) {
            cuenta_el_puntero_web();
        }
        return efecto.tomada;
    }

    bool abre_pantalla() override { return pagina_abre_pantalla() != 0; }
    bool muestra_formas() override { return vista_del_jugador_.formas(); }

    void presenta(const Pixeles& pixeles, bool puntero_visible) override {
        Rectangulo cambio = diferencia(ultima_, pixeles);
        convierte(pixeles, cambio);
        ultima_ = pixeles;
        mostrada_ = &vista_del_jugador_.de(ultima_);
        if (vista_del_jugador_.formas()) cambio = con_casillas_enteras(cambio, tablero_);
        pagina_presenta(lienzo_.data(), puntero_visible ? 1 : 0, cambio.x, cambio.y, cambio.ancho,
                        cambio.alto);
        if (sumas_) {
            // As the runner's trace writes them.
            char suma[20];
            std::snprintf(suma, sizeof suma, "%016llx",
                          static_cast<unsigned long long>(suma_de_pixeles(pixeles)));
            pagina_suma(suma);
        }
    }

    std::int64_t reloj_us() override {
        return static_cast<std::int64_t>(pagina_reloj_ms() * 1000.0);
    }
    std::int64_t calendario_us() override {
        return static_cast<std::int64_t>(pagina_calendario_ms() * 1000.0);
    }
    std::int64_t desfase_local_s() override { return pagina_desfase_local_s(); }

    // The page's events are taken as they come, between two waits.
    void recoge_entrada() override {}

    void espera(std::int64_t hasta_us) override {
        const std::int64_t antes = entradas_;
        for (;;) {
            const std::int64_t falta = hasta_us - reloj_us();
            if (falta <= 0 || entradas_ != antes) return;
            // Whole milliseconds, rounded up: waking a little late is one
            // check, waking early a second wake-up.
            const std::int64_t ms = (falta + 999) / 1000;
            pagina_espera(static_cast<double>(ms));
        }
    }

    void escribe_consola(std::string_view texto) override {
        std::string utf8;
        for (const char c : texto)
            anade_utf8(utf8, de_cp437(static_cast<std::uint8_t>(c)));
        pagina_escribe(utf8.data(), static_cast<int>(utf8.size()));
    }

    // The console's key comes from the same queue as the screen's. Nothing
    // but a key ends this wait, and a key ends it at once, so it may be long.
    int lee_consola() override {
        while (teclas().vacia())
            espera(reloj_us() + MICROSEGUNDOS);
        return teclas().toma();
    }

    void borra_consola() override { pagina_borra_consola(); }

    [[noreturn]] void termina(int estado) override {
        pagina_termina(estado, static_cast<int>(desenlace_));
        pagina_detiene();
        std::abort();
    }

    void anota_entrada() { ++entradas_; }
    void anota_desenlace(Desenlace d) { desenlace_ = d; }

    // The first rows of `visible` of the last picture presented at `tamano`,
    // as the player sees it (with shapes, if they are on), as many as the
    // buffer holds; how many. The view is drawn from the last picture, never
    // from the screen the game is drawing: it presents nothing, so the trace
    // and the recording never see it.
    int escala_vista(Tamano tamano, Rectangulo visible) {
        if (!dentro(visible.x, visible.ancho, tamano.ancho) ||
            !dentro(visible.y, visible.alto, tamano.alto))
            return 0;
        visible.alto =
            std::min(visible.alto,
                     static_cast<int>(VISTA_PIXELES / static_cast<std::size_t>(visible.ancho)));
        if (visible.alto == 0) return 0;
        escala_nitida(*mostrada_, rgba_, tamano, visible, vista_.data(), visible.ancho);
        if (marca_) dibuja_marcador(*marca_, rgba_, tamano, visible, vista_.data(), visible.ancho);
        return visible.alto;
    }

    // The keyboard pointer's mark in the view, round what the picture pixel
    // (x, y) is on, or none for x < 0; the page says when it shows. Gives
    // the parts of the picture the view must draw again: where it was and
    // where it is.
    std::array<Rectangulo, 2> marca(int x, int y) {
        const std::optional<Rectangulo> antes = marca_;
        marca_.reset();
        if (x >= 0) marca_ = marco_del_marcador(tablero_, {x, y});
        return {antes ? alcance_del_marcador(*antes) : Rectangulo{},
                marca_ ? alcance_del_marcador(*marca_) : Rectangulo{}};
    }

    std::uint32_t* vista() { return vista_.data(); }

    const Tablero& tablero() const { return tablero_; }

  private:
    // lienzo_ holds ultima_ in RGBA: only the part of a new picture that
    // differs is converted. The first pictures run in the browser's baseline
    // compiler, which pays for every pixel of a loop; a prompt changes a few
    // lines of a black screen.
    void convierte(const Pixeles& pixeles, Rectangulo r) {
        const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.ancho, ANCHO);
        const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.alto, ALTO);
        for (int y = y0; y < y1; ++y) {
            const auto fila = static_cast<std::size_t>(y) * ANCHO;
            for (int x = x0; x < x1; ++x) {
                const auto i = fila + static_cast<std::size_t>(x);
                lienzo_[i] = rgba_[pixeles[i] & 0x0F];
            }
        }
    }

    // ultima_ starts in colour 0: so does lienzo_, one row by hand and the
    // rest copied from it in blocks that double, which memcpy does at once.
    void pon_en_color_0() {
        std::fill_n(lienzo_.begin(), ANCHO, rgba_[0]);
        for (std::size_t hechos = ANCHO; hechos < PIXELES;) {
            const std::size_t n = std::min(hechos, PIXELES - hechos);
            std::memcpy(lienzo_.data() + hechos, lienzo_.data(), n * sizeof lienzo_[0]);
            hechos += n;
        }
    }

    // The page asks for sizes no screen reaches only by mistake; a larger
    // one is refused rather than overflowed.
    static constexpr int TAMANO_MAXIMO = 1 << 15;

    // A part of `longitud` pixels from `desde`, none of it outside 0..tamano.
    static bool dentro(int desde, int longitud, int tamano) {
        return tamano > 0 && tamano <= TAMANO_MAXIMO && longitud > 0 && desde >= 0 &&
               static_cast<std::int64_t>(desde) + longitud <= tamano;
    }

    static void anade_utf8(std::string& destino, char32_t c) {
        if (c < 0x80) {
            destino += static_cast<char>(c);
        } else if (c < 0x800) {
            destino += static_cast<char>(0xC0 | c >> 6);
            destino += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            destino += static_cast<char>(0xE0 | c >> 12);
            destino += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            destino += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    std::array<std::uint32_t, 16> rgba_{};
    // ultima_ in RGBA, set whole at construction; the view's buffer, written
    // by each scaling before it is read, is not cleared first, so that its
    // 1 MB of fresh memory is not touched at start-up.
    std::array<std::uint32_t, PIXELES> lienzo_;
    // What the display shows: black until the first present, as the page's
    // canvases are.
    Pixeles ultima_{};
    Tablero tablero_;
    Vista vista_del_jugador_;
    PunteroDeTeclado puntero_;
    // ultima_ as the player sees it.
    const Pixeles* mostrada_ = &ultima_;
    std::array<std::uint32_t, VISTA_PIXELES> vista_;
    std::optional<Rectangulo> marca_;
    std::int64_t entradas_ = 0;
    bool sumas_ = false;
    Desenlace desenlace_ = Desenlace::sin_partida;
};

MaquinaWeb* instalada = nullptr;

void anota_entrada() {
    if (instalada != nullptr) instalada->anota_entrada();
}

int escala_vista(Tamano tamano, Rectangulo visible) {
    return instalada != nullptr ? instalada->escala_vista(tamano, visible) : 0;
}

std::uint32_t* vista() {
    return instalada != nullptr ? instalada->vista() : nullptr;
}

std::array<Rectangulo, 2> marca(int x, int y) {
    return instalada != nullptr ? instalada->marca(x, y) : std::array<Rectangulo, 2>{};
}

void ajusta(bool formas, bool teclado) {
    if (instalada != nullptr) instalada->ajusta(formas, teclado);
}

// A key the game has a code for, unless the keyboard pointer takes it.
void pon_tecla(bool extendida, std::uint8_t codigo, bool repetida) {
    if (instalada == nullptr || !instalada->toma_el_puntero(extendida, codigo, repetida)) {
        if (extendida) {
            teclas().pon_extendida(codigo);
        } else {
            teclas().pon(codigo);
        }
    }
    anota_entrada();
}

} // namespace

void mueve_el_puntero_web(Punto p) {
    raton().mueve(p.x, p.y);
    pagina_marca(p.x, p.y);
    anota_entrada();
}

void anota_desenlace(Desenlace desenlace) {
    if (instalada != nullptr) instalada->anota_desenlace(desenlace);
}

void instala_maquina_web(const Tablero& tablero) {
    auto nueva = std::make_unique<MaquinaWeb>(tablero);
    instalada = nueva.get();
    instala_maquina(std::move(nueva));
}

} // namespace plataforma

// What the page calls. After each the page ends the machine's wait.
extern "C" {

// The name of a key without a character of its own, as KeyboardEvent.key
// gives it, is written here by the page.
EMSCRIPTEN_KEEPALIVE char* colorines_nombre_de_tecla() {
    static char nombre[32] = {};
    return nombre;
}

// A key named in colorines_nombre_de_tecla: 1 if the game has a code for it.
// repetida: the key's auto-repeat.
EMSCRIPTEN_KEEPALIVE int colorines_tecla(int longitud, int repetida) {
    const std::string_view nombre(colorines_nombre_de_tecla(),
                                  static_cast<std::size_t>(longitud < 0 ? 0 : longitud));
    const auto codigo = plataforma::codigo_de_nombre(nombre);
    if (!codigo) return 0;
    plataforma::pon_tecla(codigo->extendida, codigo->codigo, repetida != 0);
    return 1;
}

// A typed character; characters without a code page 437 byte are dropped.
EMSCRIPTEN_KEEPALIVE void colorines_caracter(int caracter, int repetida) {
    if (const auto byte = plataforma::a_cp437(static_cast<char32_t>(caracter)))
        plataforma::pon_tecla(false, *byte, repetida != 0);
}

// The settings switched on the page, as reglas_web.h packs them: the
// machine takes the shapes on the cells and the keyboard as a pointer.
EMSCRIPTEN_KEEPALIVE void colorines_ajustes(int bits) {
    const plataforma::Ajustes a = plataforma::ajustes_de_bits(bits);
    plataforma::ajusta(a.formas, a.teclado);
    plataforma::ajusta_voz_web(a.voz.value_or(true), a.teclado);
}

// The last picture presented, sharp at ancho x alto device pixels: the rows
// from y of the part of that size from (x, y), w x h, into the buffer at
// colorines_vista_datos, w pixels a row, as many rows as it holds. Gives
// how many it wrote; the page asks again for the rest.
EMSCRIPTEN_KEEPALIVE int colorines_vista(int ancho, int alto, int x, int y, int w, int h) {
    return plataforma::escala_vista({ancho, alto}, {x, y, w, h});
}

EMSCRIPTEN_KEEPALIVE std::uint32_t* colorines_vista_datos() {
    return plataforma::vista();
}

// The keyboard pointer's mark in the view: round what the picture pixel
// (x, y) is on, or none for x < 0. Gives, at the address given, the parts of
// the picture the view must draw again, where the mark was and where it is
// (x, y, width, height each; a width of 0 for none).
EMSCRIPTEN_KEEPALIVE const int* colorines_marca(int x, int y) {
    static int partes[8];
    const auto r = plataforma::marca(x, y);
    const int v[] = {r[0].x, r[0].y, r[0].ancho, r[0].alto, r[1].x, r[1].y, r[1].ancho, r[1].alto};
    std::copy(std::begin(v), std::end(v), partes);
    return partes;
}

// The board the program described, as the page lays things out round it, in
// picture pixels: the first cell's top left corner, a cell's side, the
// columns and rows, and the counter box (x, y, width, height), at the
// address given; all 0 before the program has installed its machine.
EMSCRIPTEN_KEEPALIVE const int* colorines_tablero() {
    static int medidas[9];
    if (plataforma::instalada != nullptr) {
        const plataforma::Tablero& t = plataforma::instalada->tablero();
        const int v[] = {t.origen.x,    t.origen.y,    t.lado,          t.columnas,     t.filas,
                         t.contador.x, t.contador.y, t.contador.ancho, t.contador.alto};
        std::copy(std::begin(v), std::end(v), medidas);
    }
    return medidas;
}

// The primary pointer, at a pixel of the picture, with the driver's button
// bits (the page's and the driver's are the same: 1 left, 2 right, 4 middle).
EMSCRIPTEN_KEEPALIVE void colorines_raton(int x, int y, int botones) {
    plataforma::raton().mueve(x, y);
    plataforma::raton().cambia_botones(static_cast<std::uint16_t>(botones & 7));
    plataforma::anota_entrada();
}
}
