#include "maquina_sdl.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../cp437.h"
#include "../encuadre.h"
#include "../escalado.h"
#include "../formas.h"
#include "../grabadora.h"
#include "../maquina.h"
#include "../puntero_de_teclado.h"
#include "saltos_del_puntero.h"
#include "teclado_sdl.h"
#include "terminal.h"
#include "voz_ventana.h"

namespace plataforma {

namespace {

// Drivers that open no window anyone can see. SDL falls back to one of them
// when it finds no display, and the game would then wait for a key that no
// one can press; they are fine when asked for by name.
constexpr const char* DRIVERS_INVISIBLES[] = {"offscreen", "dummy", "evdev"};

bool pedido_por_el_usuario(const char* driver) {
    const char* pedidos = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (pedidos == nullptr) return false;
    const std::string lista = pedidos;
    std::size_t inicio = 0;
    while (inicio <= lista.size()) {
        std::size_t fin = lista.find(',', inicio);
        if (fin == std::string::npos) fin = lista.size();
        if (SDL_strcasecmp(lista.substr(inicio, fin - inicio).c_str(), driver) == 0) return true;
        inicio = fin + 1;
    }
    return false;
}

bool hay_pantalla_visible() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    for (const char* invisible : DRIVERS_INVISIBLES) {
        if (SDL_strcasecmp(driver, invisible) == 0) return pedido_por_el_usuario(driver);
    }
    return true;
}

// The sharp scaler mixes each byte of a pixel on its own: the window's own
// pixels qualify when each colour is a whole byte.
bool colores_de_un_byte(const SDL_PixelFormat& formato) {
    return formato.BytesPerPixel == 4 && formato.Rloss == 0 && formato.Gloss == 0 &&
           formato.Bloss == 0 && formato.Rshift % 8 == 0 && formato.Gshift % 8 == 0 &&
           formato.Bshift % 8 == 0;
}

bool es_escala_entera(const Rectangulo& r) {
    return r.ancho >= ANCHO && r.ancho % ANCHO == 0 && r.alto == r.ancho / ANCHO * ALTO;
}

// The smallest rectangle of the picture that holds every pixel that differs.
Rectangulo parte_cambiada(const Pixeles& antes, const Pixeles& ahora) {
    int x0 = ANCHO, x1 = 0, y0 = ALTO, y1 = 0;
    for (int y = 0; y < ALTO; ++y) {
        const std::uint8_t* a = antes.data() + static_cast<std::ptrdiff_t>(y) * ANCHO;
        const std::uint8_t* b = ahora.data() + static_cast<std::ptrdiff_t>(y) * ANCHO;
        if (std::memcmp(a, b, ANCHO) == 0) continue;
        y0 = std::min(y0, y);
        y1 = y + 1;
        int primera = 0, ultima = ANCHO;
        while (a[primera] == b[primera])
            ++primera;
        while (a[ultima - 1] == b[ultima - 1])
            --ultima;
        x0 = std::min(x0, primera);
        x1 = std::max(x1, ultima);
    }
    if (y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool mismo_marco(const std::optional<Rectangulo>& a, const std::optional<Rectangulo>& b) {
    if (!a || !b) return !a && !b;
    return a->x == b->x && a->y == b->y && a->ancho == b->ancho && a->alto == b->alto;
}

Rectangulo union_de(const Rectangulo& a, const Rectangulo& b) {
    if (a.ancho <= 0 || a.alto <= 0) return b;
    if (b.ancho <= 0 || b.alto <= 0) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.ancho, b.x + b.ancho);
    const int y1 = std::max(a.y + a.alto, b.y + b.alto);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The device pixels, from the picture's edge, that show any of the picture
// pixels [desde, desde + cuantos) at a size of `tamano`.
void pixeles_que_muestran(int desde, int cuantos, int tamano, int logico, int& inicio, int& fin) {
    inicio = static_cast<int>(std::int64_t{desde} * tamano / logico);
    fin = static_cast<int>((std::int64_t{desde + cuantos} * tamano + logico - 1) / logico);
}

std::uint16_t bit_de_boton(Uint8 boton) {
    switch (boton) {
    case SDL_BUTTON_LEFT:
        return BOTON_IZQUIERDO;
    case SDL_BUTTON_RIGHT:
        return BOTON_DERECHO;
    case SDL_BUTTON_MIDDLE:
        return BOTON_CENTRAL;
    default:
        return 0;
    }
}

// A picture of the machine's own, from calloc: fresh memory from the system
// is zero already, and its pages take room only once written. The parts of
// a picture the game leaves black (all of it, until the first prompt) cost
// nothing.
struct LiberaPixeles {
    void operator()(Pixeles* p) const { std::free(p); }
};
using PixelesPropios = std::unique_ptr<Pixeles, LiberaPixeles>;

PixelesPropios pixeles_en_negro() {
    void* memoria = std::calloc(1, sizeof(Pixeles));
    if (memoria == nullptr) throw std::bad_alloc();
    return PixelesPropios(static_cast<Pixeles*>(memoria));
}

// Copies the rows of `de` that differ into `a`: rows alike are left alone,
// unwritten if they are still the first black.
void copia_lo_distinto(const Pixeles& de, Pixeles& a) {
    for (int y = 0; y < ALTO; ++y) {
        const std::ptrdiff_t inicio = static_cast<std::ptrdiff_t>(y) * ANCHO;
        if (std::memcmp(de.data() + inicio, a.data() + inicio, ANCHO) != 0)
            std::memcpy(a.data() + inicio, de.data() + inicio, ANCHO);
    }
}

class MaquinaSdl;
// The machine pon_modo_de_escala reaches.
MaquinaSdl* instalada = nullptr;

class MaquinaSdl final : public Maquina {
  public:
    explicit MaquinaSdl(ConfiguracionSdl configuracion);
    ~MaquinaSdl() override {
        if (instalada == this) instalada = nullptr;
        // At the program's end the window goes with the process (termina).
        if (!terminando_) cierra();
    }
    MaquinaSdl(const MaquinaSdl&) = delete;
    MaquinaSdl& operator=(const MaquinaSdl&) = delete;

    bool abre_pantalla() override;
    bool muestra_formas() override { return vista_.formas(); }
    void presenta(const Pixeles& pixeles, bool puntero_visible) override;
    std::int64_t reloj_us() override;
    std::int64_t calendario_us() override;
    std::int64_t desfase_local_s() override;
    void recoge_entrada() override;
    void espera(std::int64_t hasta_us) override;
    void escribe_consola(std::string_view texto) override;
    int lee_consola() override { return lee_tecla_de_terminal(); }
    void borra_consola() override;
    [[noreturn]] void termina(int estado) override;

    void pon_modo(ModoDeEscala modo);

  private:
    // The window was closed: the program ends at once, with status 0.
    [[noreturn]] void cierra_la_sesion() {
        graba_cierre();
        termina(0);
    }
    bool crea_ventana();
    bool crea_pintor();
    bool crea_textura();
    void cierra();
    // Each returns true for input that ends a wait.
    bool atiende(const SDL_Event& e);
    bool atiende_ventana(const SDL_WindowEvent& e);
    bool atiende_tecla(const SDL_KeyboardEvent& e);
    bool atiende_tecla_del_puntero(const SDL_KeyboardEvent& e);
    void atiende_atajo(AtajoDeAjustes atajo);
    bool atiende_voz(AtajoDeVoz atajo);
    void enciende_el_teclado();
    void muestra_el_puntero_movido();
    void atiende_texto(const char* texto);
    void mueve_puntero_del_sistema();
    bool lo_mueve_el_jugador(const SDL_MouseMotionEvent& e);
    void mueve_raton(int x, int y);
    void mide_ventana(int ancho, int alto);
    bool atiende_boton(const SDL_MouseButtonEvent& e);
    void alterna_pantalla_completa();
    void aplica_puntero(bool visible);
    Tamano tamano_dibujable();
    Rectangulo encuadre_en(Tamano dibujable);

    void pinta_en_la_textura(const Rectangulo& parte);
    bool pinta_la_textura_escalada(const Rectangulo& r);
    bool sube_a_la_escalada(const Rectangulo& parte);
    void pinta_en_la_superficie(const Pixeles& pixeles);
    const Pixeles& compone(const Pixeles& juego);
    std::optional<Rectangulo> marco_pedido() const;
    void pon_marcador(Tamano tamano, Rectangulo visible, std::uint32_t* destino,
                      std::ptrdiff_t paso, const std::array<std::uint32_t, 16>& colores) const;
    void mueve_el_marcador();
    // The mouse moved the pointer: the system pointer shows it, not the mark.
    void olvida_el_marcador() {
        if (!movido_por_las_teclas_) return;
        movido_por_las_teclas_ = false;
        mover_el_marcador_ = true;
    }
    void muestra_partes(std::initializer_list<Rectangulo> partes);
    Rectangulo toma(const Pixeles& juego);
    void muestra(const Pixeles& vista);
    const Pixeles& mostrada() const { return aparte_ ? *mostrada_aparte_ : *ultima_; }
    void pinta();
    void redibuja();

    bool pinta_parte_en_la_superficie(SDL_Surface& superficie, const Rectangulo& cambio,
                                      SDL_Rect& pintado);
    std::array<std::uint32_t, 16> colores_de(const SDL_PixelFormat* formato) const;
    void repinta();
    void repinta_si_hace_falta();
    void marca_primer_fotograma();
    void traza(const char* suceso, const char* detalle = "");

    Uint64 origen_ = 0;
    Uint64 frecuencia_ = 1;
    std::array<std::uint32_t, 16> argb_{};
    bool sdl_iniciado_ = false;
    bool terminando_ = false;
    SDL_Window* ventana_ = nullptr;
    SDL_Renderer* pintor_ = nullptr;
    SDL_Texture* textura_ = nullptr;
    // At sizes that are not whole scales the renderer is given the picture
    // at its size, sharp, made from the picture shown: a texture of the shown size,
    // remade when that size changes and filled again after each present.
    SDL_Texture* textura_escalada_ = nullptr;
    Tamano escalada_;
    bool escalada_al_dia_ = false;
    // The part of the picture shown that changed since the scaled texture
    // was last filled: a click is a cell or the counter box, and a whole
    // 3840 x 2160 window is 33 MB to scale and upload.
    Rectangulo escalada_atrasada_;
    // The scaled part on its way to the texture, a band of rows at a time.
    std::vector<std::uint32_t> banda_;
    // The last picture presented: what a repaint shows at a new size or in
    // a new mode.
    PixelesPropios ultima_ = pixeles_en_negro();
    ModoDeEscala modo_ = ModoDeEscala::automatico;
    // The texture (or the window's own pixels) keeps the last picture, so
    // the window can be repainted on its own (exposed, resized) without the
    // game drawing again.
    bool repintar_ = false;
    // Without a graphics card to scale the picture, the renderer's texture
    // is one more copy of it in memory (1.2 MB), and the copy to the window
    // one more pass over every pixel: the picture goes straight into the
    // window's own pixels instead, scaled as it is turned into colours.
    bool en_la_superficie_ = false;
    // The size of the window's pixels the picture was last written into.
    Tamano pintada_;
    int puntero_ = -1;
    // The window's size as the events handled so far have left it. SDL
    // takes a new size in as soon as it reads it, ahead of the queued events
    // that came before; a click made just before a resize belongs to the
    // old size.
    Tamano ventana_medida_;
    Tamano dibujable_medido_;
    // Likewise the window's top left on the desktop, where the desktop's
    // pointer can be asked for.
    Punto origen_medido_;
    bool puntero_del_escritorio_ = false;
    // Where the pointer was at the last motion seen, in the window and on
    // the desktop.
    std::optional<Punto> en_la_ventana_;
    std::optional<Punto> en_el_escritorio_;
    // Full screen as last asked for: the window's own state follows a
    // request only once the window manager has answered it, and presses
    // that come faster than that each turn the last request over.
    bool completa_pedida_ = false;
    bool primer_fotograma_marcado_ = false;
    // COLORINES_TRAZA=1: key and button events and presents on standard
    // error, with their calendar time, for measuring the time from a key or
    // a click to its frame; each present with its picture's checksum.
    bool traza_ = false;

    // What the player sees and does beyond the game's picture.
    ConfiguracionSdl configuracion_;
    Ajustes ajustes_;
    Vista vista_;
    PunteroDeTeclado puntero_de_teclado_;
    // What the window shows of ultima_: the view, with the marker where
    // there is one (mostrada()). Switching a setting shows ultima_ anew
    // without a present of the game's. Without shapes or the marker it is
    // ultima_ itself; only a view that adds to it needs a copy of its own.
    PixelesPropios mostrada_aparte_;
    bool aparte_ = false;
    // The keyboard pointer's mark, drawn over the picture as shown while the
    // setting is on and the game shows its pointer, from the keys' first
    // move of the pointer to the mouse's next: what it frames as last
    // painted, and whether the pointer has moved since.
    bool movido_por_las_teclas_ = false;
    std::optional<Rectangulo> marco_;
    bool mover_el_marcador_ = false;
    bool redibujar_ = false;
    // Where the system pointer cannot be moved the mark alone shows the
    // keyboard's pointer; elsewhere the system pointer is moved beside it.
    // COLORINES_MARCADOR=1 asks for the mark alone anywhere.
    bool marcador_ = false;
    // Where the system pointer was moved to and its motion not yet seen:
    // the motion that a move itself causes is not the player's.
    SaltosDelPuntero saltos_;
    // A Space taken as a click: its text input is the same key.
    bool espacio_tomado_ = false;
    // The game told aloud (F7), and its keys F8 and F9.
    VozDeLaVentana voz_;
};

bool pedido_en_el_entorno(const char* variable) {
    const char* valor = std::getenv(variable);
    return valor != nullptr && std::string_view(valor) == "1";
}

MaquinaSdl::MaquinaSdl(ConfiguracionSdl configuracion)
    : origen_(SDL_GetPerformanceCounter()), frecuencia_(SDL_GetPerformanceFrequency()),
      configuracion_(std::move(configuracion)), ajustes_(configuracion_.ajustes),
      vista_(configuracion_.tablero), puntero_de_teclado_(configuracion_.tablero),
      voz_(Escena{configuracion_.tablero, configuracion_.esfera}, configuracion_.ajustes.voz) {
    traza_ = pedido_en_el_entorno("COLORINES_TRAZA");
    vista_.pon_formas(ajustes_.formas);
    puntero_de_teclado_.activa(ajustes_.teclado);
    modo_ = ajustes_.escala;
    for (std::size_t i = 0; i < PALETA.size(); ++i)
        argb_[i] = 0xFF000000u | PALETA[i];
}

bool MaquinaSdl::abre_pantalla() {
    if (ventana_ != nullptr) return true;
    // The renderer scales only by whole numbers, which nearest neighbour
    // does exactly; other sizes come scaled already.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The click that brings the window forward is a click of the game too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A window on a desktop: leave the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    sdl_iniciado_ = true;
    if (!hay_pantalla_visible() || !crea_ventana()) {
        cierra();
        return false;
    }
    return true;
}

bool MaquinaSdl::crea_ventana() {
    int escala = 1;
    SDL_Rect util;
    if (SDL_GetDisplayUsableBounds(0, &util) == 0) escala = escala_entera({util.w, util.h});
    ventana_ = SDL_CreateWindow(
        "Colorines", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ANCHO * escala, ALTO * escala,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (ventana_ == nullptr) return false;
    if (!crea_pintor()) return false;
    // Set before the window is shown, so the window manager knows it at once,
    // and after the renderer, which can make the window anew for its
    // drawing context (OpenGL on X11) without the hint.
    SDL_SetWindowMinimumSize(ventana_, ANCHO, ALTO);
    int ancho = 0, alto = 0;
    SDL_GetWindowSize(ventana_, &ancho, &alto);
    mide_ventana(ancho, alto);
    SDL_GetWindowPosition(ventana_, &origen_medido_.x, &origen_medido_.y);
    // Elsewhere SDL answers for the desktop's pointer with its own idea of it.
    const char* driver = SDL_GetCurrentVideoDriver();
    puntero_del_escritorio_ = driver != nullptr && SDL_strcasecmp(driver, "x11") == 0;
    marcador_ = !puntero_del_escritorio_ || pedido_en_el_entorno("COLORINES_MARCADOR");
    aplica_puntero(false);
    SDL_ShowWindow(ventana_);
    SDL_StartTextInput();
    // No picture of its own yet: the game's first poll presents the screen
    // initgraph has just cleared, and a blank repaint here would only cost a
    // whole window's worth of scaling on the way to it.
    return true;
}

bool MaquinaSdl::crea_pintor() {
    // Vsync where it works; the pace comes from the frame clock either way.
    pintor_ = SDL_CreateRenderer(ventana_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (pintor_ == nullptr) pintor_ = SDL_CreateRenderer(ventana_, -1, 0);
    if (pintor_ == nullptr) return false;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(pintor_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // SDL draws a window through a renderer or into its own pixels, not
        // both.
        SDL_DestroyRenderer(pintor_);
        pintor_ = nullptr;
        // Colours are written a whole pixel at a time.
        const SDL_Surface* superficie = SDL_GetWindowSurface(ventana_);
        if (superficie != nullptr && colores_de_un_byte(*superficie->format)) {
            en_la_superficie_ = true;
            return true;
        }
        pintor_ = SDL_CreateRenderer(ventana_, -1, SDL_RENDERER_SOFTWARE);
        if (pintor_ == nullptr) return false;
    }
    return crea_textura();
}

bool MaquinaSdl::crea_textura() {
    if (textura_ != nullptr) SDL_DestroyTexture(textura_);
    textura_ = SDL_CreateTexture(pintor_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 ANCHO, ALTO);
    if (textura_ == nullptr) return false;
    SDL_SetTextureScaleMode(textura_, SDL_ScaleModeNearest);
    // Black until the first picture, so a repaint never shows garbage.
    void* destino = nullptr;
    int paso = 0;
    if (SDL_LockTexture(textura_, nullptr, &destino, &paso) == 0) {
        for (int y = 0; y < ALTO; ++y) {
            auto* fila = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(destino) +
                                                          static_cast<std::ptrdiff_t>(y) * paso);
            std::fill(fila, fila + ANCHO, argb_[0]);
        }
        SDL_UnlockTexture(textura_);
    }
    return true;
}

void MaquinaSdl::cierra() {
    if (textura_escalada_ != nullptr) SDL_DestroyTexture(textura_escalada_);
    textura_escalada_ = nullptr;
    if (textura_ != nullptr) SDL_DestroyTexture(textura_);
    if (pintor_ != nullptr) SDL_DestroyRenderer(pintor_);
    if (ventana_ != nullptr) SDL_DestroyWindow(ventana_);
    textura_ = nullptr;
    pintor_ = nullptr;
    ventana_ = nullptr;
    // Cleared first: an X error inside SDL_Quit ends the program from there,
    // and the exit handlers come back here.
    if (sdl_iniciado_) {
        sdl_iniciado_ = false;
        SDL_Quit();
    }
}

void MaquinaSdl::presenta(const Pixeles& pixeles, bool puntero_visible) {
    if (!en_la_superficie_ && textura_ == nullptr) return;
    aplica_puntero(puntero_visible);
    const Rectangulo cambio = toma(pixeles);
    // The mark comes and goes with the game's pointer, and follows it.
    const std::optional<Rectangulo> antes = marco_;
    marco_ = marco_pedido();
    mover_el_marcador_ = false;
    if (mismo_marco(antes, marco_)) {
        muestra_partes({cambio});
    } else {
        muestra_partes({cambio, antes ? alcance_del_marcador(*antes) : Rectangulo{},
                        marco_ ? alcance_del_marcador(*marco_) : Rectangulo{}});
    }
    marca_primer_fotograma();
    if (traza_) {
        // The picture's checksum, as the runner's trace gives it, so that a
        // replay can be checked frame by frame.
        char suma[20];
        std::snprintf(suma, sizeof suma, "%016llx",
                      static_cast<unsigned long long>(suma_de_pixeles(pixeles)));
        traza("presenta", suma);
    }
}

// The game's picture as the player sees it, before the mark: the view.
const Pixeles& MaquinaSdl::compone(const Pixeles& juego) {
    redibujar_ = false;
    return vista_.de(juego);
}

// What the mark is to frame now, if it shows.
std::optional<Rectangulo> MaquinaSdl::marco_pedido() const {
    if (!puntero_de_teclado_.activo() || !movido_por_las_teclas_ || puntero_ != 1)
        return std::nullopt;
    const DriverRaton::Lectura l = raton().actual();
    return marco_del_marcador(configuracion_.tablero, {l.x, l.y});
}

// The mark, over a part of the picture as shown that was just painted.
void MaquinaSdl::pon_marcador(Tamano tamano, Rectangulo visible, std::uint32_t* destino,
                              std::ptrdiff_t paso,
                              const std::array<std::uint32_t, 16>& colores) const {
    if (marco_) dibuja_marcador(*marco_, colores, tamano, visible, destino, paso);
}

// Keeps the game's picture and the view of it that is shown; gives the part
// of the view that changed.
Rectangulo MaquinaSdl::toma(const Pixeles& juego) {
    const Pixeles& vista = compone(juego);
    const Rectangulo cambio = parte_cambiada(mostrada(), vista);
    copia_lo_distinto(juego, *ultima_);
    if (&vista == &juego) {
        aparte_ = false;
    } else {
        muestra(vista);
    }
    return cambio;
}

// A view that is not the game's picture itself, as the one shown.
void MaquinaSdl::muestra(const Pixeles& vista) {
    if (!mostrada_aparte_) mostrada_aparte_ = pixeles_en_negro();
    *mostrada_aparte_ = vista;
    aparte_ = true;
}

// All of it, as it is shown.
void MaquinaSdl::pinta() {
    marco_ = marco_pedido();
    mover_el_marcador_ = false;
    const Pixeles& vista = compone(*ultima_);
    if (&vista == ultima_.get()) {
        aparte_ = false;
    } else {
        muestra(vista);
    }
    if (en_la_superficie_) {
        pinta_en_la_superficie(mostrada());
    } else if (textura_ != nullptr) {
        pinta_en_la_textura({0, 0, ANCHO, ALTO});
        escalada_al_dia_ = false;
    }
}

// The pointer moved while the picture stayed: the mark leaves one place and
// is drawn at the other, and nothing else is painted.
void MaquinaSdl::mueve_el_marcador() {
    mover_el_marcador_ = false;
    const std::optional<Rectangulo> antes = marco_;
    marco_ = marco_pedido();
    if (mismo_marco(antes, marco_)) return;
    muestra_partes({antes ? alcance_del_marcador(*antes) : Rectangulo{},
                    marco_ ? alcance_del_marcador(*marco_) : Rectangulo{}});
}

// Only what changed since the last present is painted and handed to the
// display: a click redraws a cell or the counter box, and a whole screen of
// 3840 x 2160 is 33 MB to scale and to send. A window of another size, a new
// mode or an exposed window needs all of it.
// What changed is told on the picture shown, not the game's: a shape goes
// with its whole cell, and the mark moves on its own. Each part is the
// picture shown with the mark over it.
void MaquinaSdl::muestra_partes(std::initializer_list<Rectangulo> partes) {
    if (!en_la_superficie_) {
        for (const Rectangulo& parte : partes) {
            if (parte.ancho <= 0 || parte.alto <= 0) continue;
            pinta_en_la_textura(parte);
            escalada_atrasada_ = union_de(escalada_atrasada_, parte);
        }
        repinta();
        return;
    }
    SDL_Surface* superficie = SDL_GetWindowSurface(ventana_);
    if (superficie == nullptr) return;
    const bool al_dia =
        superficie->w == pintada_.ancho && superficie->h == pintada_.alto && !repintar_;
    if (!al_dia) {
        pinta_en_la_superficie(mostrada());
        repintar_ = false;
        SDL_UpdateWindowSurface(ventana_);
        return;
    }
    std::array<SDL_Rect, 3> pintados{};
    int cuantos = 0;
    for (const Rectangulo& parte : partes) {
        if (cuantos == static_cast<int>(pintados.size())) break;
        if (parte.ancho > 0 && parte.alto > 0 &&
            pinta_parte_en_la_superficie(*superficie, parte, pintados[cuantos]))
            ++cuantos;
    }
    if (cuantos > 0) SDL_UpdateWindowSurfaceRects(ventana_, pintados.data(), cuantos);
}

// The last picture again, as the settings now show it. Not a present: the
// game's frames, its trace and a recording know nothing of it.
void MaquinaSdl::redibuja() {
    pinta();
    repinta();
}

// The part of the picture shown into the picture-sized texture, which the renderer
// scales at whole scales.
void MaquinaSdl::pinta_en_la_textura(const Rectangulo& parte) {
    const SDL_Rect rect{parte.x, parte.y, parte.ancho, parte.alto};
    void* destino = nullptr;
    int paso = 0;
    if (SDL_LockTexture(textura_, &rect, &destino, &paso) != 0) return;
    for (int y = 0; y < parte.alto; ++y) {
        const std::uint8_t* origen =
            mostrada().data() + static_cast<std::ptrdiff_t>(parte.y + y) * ANCHO + parte.x;
        auto* fila = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(destino) +
                                                      static_cast<std::ptrdiff_t>(y) * paso);
        for (int x = 0; x < parte.ancho; ++x)
            fila[x] = argb_[origen[x] & 0x0F];
    }
    pon_marcador({ANCHO, ALTO}, parte, static_cast<std::uint32_t*>(destino), paso / 4, argb_);
    SDL_UnlockTexture(textura_);
}

// The picture at the size it is shown, for the renderer to copy as it is.
// Static, not streaming: a streaming texture keeps a copy of itself in
// memory for locking, as large as the window.
bool MaquinaSdl::pinta_la_textura_escalada(const Rectangulo& r) {
    if (textura_escalada_ == nullptr || escalada_.ancho != r.ancho || escalada_.alto != r.alto) {
        if (textura_escalada_ != nullptr) SDL_DestroyTexture(textura_escalada_);
        textura_escalada_ = SDL_CreateTexture(pintor_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STATIC, r.ancho, r.alto);
        if (textura_escalada_ == nullptr) return false;
        SDL_SetTextureScaleMode(textura_escalada_, SDL_ScaleModeNearest);
        escalada_ = {r.ancho, r.alto};
        escalada_al_dia_ = false;
    }
    if (!escalada_al_dia_) {
        escalada_atrasada_ = {};
        escalada_al_dia_ = sube_a_la_escalada({0, 0, r.ancho, r.alto});
        return escalada_al_dia_;
    }
    if (escalada_atrasada_.ancho <= 0) return true;
    Rectangulo parte;
    int fin_x = 0, fin_y = 0;
    pixeles_que_muestran(escalada_atrasada_.x, escalada_atrasada_.ancho, r.ancho, ANCHO, parte.x,
                         fin_x);
    pixeles_que_muestran(escalada_atrasada_.y, escalada_atrasada_.alto, r.alto, ALTO, parte.y,
                         fin_y);
    parte.ancho = std::min(fin_x, r.ancho) - parte.x;
    parte.alto = std::min(fin_y, r.alto) - parte.y;
    escalada_atrasada_ = {};
    if (parte.ancho <= 0 || parte.alto <= 0) return true;
    escalada_al_dia_ = sube_a_la_escalada(parte);
    return escalada_al_dia_;
}

// The part of the scaled picture, scaled from the picture shown and uploaded in bands
// of rows: a whole window never needs a second copy of itself in memory.
bool MaquinaSdl::sube_a_la_escalada(const Rectangulo& parte) {
    constexpr std::size_t PIXELES_POR_BANDA = 256 * 1024;
    const int filas = std::max(1, static_cast<int>(PIXELES_POR_BANDA / parte.ancho));
    banda_.resize(static_cast<std::size_t>(parte.ancho) *
                  static_cast<std::size_t>(std::min(filas, parte.alto)));
    for (int y = parte.y; y < parte.y + parte.alto; y += filas) {
        const Rectangulo banda{parte.x, y, parte.ancho, std::min(filas, parte.y + parte.alto - y)};
        escala_nitida(mostrada(), argb_, escalada_, banda, banda_.data(), banda.ancho);
        pon_marcador(escalada_, banda, banda_.data(), banda.ancho, argb_);
        const SDL_Rect rect{banda.x, banda.y, banda.ancho, banda.alto};
        if (SDL_UpdateTexture(textura_escalada_, &rect, banda_.data(), banda.ancho * 4) != 0)
            return false;
    }
    return true;
}

bool MaquinaSdl::pinta_parte_en_la_superficie(SDL_Surface& superficie, const Rectangulo& cambio,
                                              SDL_Rect& pintado) {
    if (!colores_de_un_byte(*superficie.format) || superficie.pitch % 4 != 0) return false;
    const Rectangulo r = encuadre_en({superficie.w, superficie.h});
    Rectangulo parte;
    int fin_x = 0, fin_y = 0;
    pixeles_que_muestran(cambio.x, cambio.ancho, r.ancho, ANCHO, parte.x, fin_x);
    pixeles_que_muestran(cambio.y, cambio.alto, r.alto, ALTO, parte.y, fin_y);
    parte.ancho = std::min(fin_x, r.ancho) - parte.x;
    parte.alto = std::min(fin_y, r.alto) - parte.y;
    if (parte.ancho <= 0 || parte.alto <= 0) return false;
    if (SDL_MUSTLOCK(&superficie) && SDL_LockSurface(&superficie) != 0) return false;
    auto* destino = reinterpret_cast<std::uint32_t*>(
        static_cast<std::uint8_t*>(superficie.pixels) +
        static_cast<std::ptrdiff_t>(r.y + parte.y) * superficie.pitch +
        static_cast<std::ptrdiff_t>(r.x + parte.x) * 4);
    const std::array<std::uint32_t, 16> colores = colores_de(superficie.format);
    escala_nitida(mostrada(), colores, {r.ancho, r.alto}, parte, destino, superficie.pitch / 4);
    pon_marcador({r.ancho, r.alto}, parte, destino, superficie.pitch / 4, colores);
    if (SDL_MUSTLOCK(&superficie)) SDL_UnlockSurface(&superficie);
    pintado = {r.x + parte.x, r.y + parte.y, parte.ancho, parte.alto};
    return true;
}

std::array<std::uint32_t, 16> MaquinaSdl::colores_de(const SDL_PixelFormat* formato) const {
    std::array<std::uint32_t, 16> colores{};
    for (std::size_t i = 0; i < colores.size(); ++i) {
        colores[i] = SDL_MapRGB(formato, static_cast<Uint8>(PALETA[i] >> 16),
                                static_cast<Uint8>(PALETA[i] >> 8), static_cast<Uint8>(PALETA[i]));
    }
    return colores;
}

// At a whole scale each row of the picture is turned into colours once, as
// wide as the scale makes it, and copied down for the rest of its height;
// at other sizes the sharp scaler writes straight into the window's pixels.
// The bars around it are filled black.
void MaquinaSdl::pinta_en_la_superficie(const Pixeles& pixeles) {
    SDL_Surface* superficie = SDL_GetWindowSurface(ventana_);
    if (superficie == nullptr || !colores_de_un_byte(*superficie->format) ||
        superficie->pitch % 4 != 0)
        return;
    const std::array<std::uint32_t, 16> colores = colores_de(superficie->format);
    const Rectangulo r = encuadre_en({superficie->w, superficie->h});
    const SDL_Rect barras[] = {{0, 0, superficie->w, r.y},
                               {0, r.y + r.alto, superficie->w, superficie->h - r.y - r.alto},
                               {0, r.y, r.x, r.alto},
                               {r.x + r.ancho, r.y, superficie->w - r.x - r.ancho, r.alto}};
    for (const SDL_Rect& barra : barras) {
        if (barra.w > 0 && barra.h > 0) SDL_FillRect(superficie, &barra, colores[0]);
    }
    if (SDL_MUSTLOCK(superficie) && SDL_LockSurface(superficie) != 0) return;
    auto* fila = static_cast<std::uint8_t*>(superficie->pixels) +
                 static_cast<std::ptrdiff_t>(r.y) * superficie->pitch +
                 static_cast<std::ptrdiff_t>(r.x) * 4;
    auto* imagen = reinterpret_cast<std::uint32_t*>(fila);
    const std::ptrdiff_t paso = superficie->pitch / 4;
    if (!es_escala_entera(r)) {
        escala_nitida(pixeles, colores, {r.ancho, r.alto}, {0, 0, r.ancho, r.alto}, imagen, paso);
        pon_marcador({r.ancho, r.alto}, {0, 0, r.ancho, r.alto}, imagen, paso, colores);
        if (SDL_MUSTLOCK(superficie)) SDL_UnlockSurface(superficie);
        pintada_ = {superficie->w, superficie->h};
        return;
    }
    const int escala = r.ancho / ANCHO;
    const std::uint8_t* origen = pixeles.data();
    for (int y = 0; y < ALTO; ++y) {
        auto* destino = reinterpret_cast<std::uint32_t*>(fila);
        for (int x = 0; x < ANCHO; ++x) {
            const std::uint32_t color = colores[*origen++ & 0x0F];
            for (int i = 0; i < escala; ++i)
                *destino++ = color;
        }
        for (int i = 1; i < escala; ++i)
            std::copy_n(fila, r.ancho * 4,
                        fila + static_cast<std::ptrdiff_t>(i) * superficie->pitch);
        fila += static_cast<std::ptrdiff_t>(escala) * superficie->pitch;
    }
    pon_marcador({r.ancho, r.alto}, {0, 0, r.ancho, r.alto}, imagen, paso, colores);
    if (SDL_MUSTLOCK(superficie)) SDL_UnlockSurface(superficie);
    pintada_ = {superficie->w, superficie->h};
}

void MaquinaSdl::traza(const char* suceso, const char* detalle) {
    if (!traza_) return;
    std::fprintf(stderr, "%s %lld %s\n", suceso, static_cast<long long>(calendario_us()), detalle);
}

// The start-up benchmark asks for it with COLORINES_MARCA_PRIMER_FOTOGRAMA=1:
// the calendar time once the first picture has been handed to the display,
// so that a script can subtract the moment it started the program.
void MaquinaSdl::marca_primer_fotograma() {
    if (primer_fotograma_marcado_) return;
    primer_fotograma_marcado_ = true;
    const char* marca = std::getenv("COLORINES_MARCA_PRIMER_FOTOGRAMA");
    if (marca == nullptr || std::string_view(marca) != "1") return;
    std::fprintf(stderr, "primer fotograma %lld\n", static_cast<long long>(calendario_us()));
}

void MaquinaSdl::aplica_puntero(bool visible) {
    if (puntero_ == static_cast<int>(visible)) return;
    puntero_ = visible;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

Rectangulo MaquinaSdl::encuadre_en(Tamano dibujable) {
    Tamano puntos;
    SDL_GetWindowSize(ventana_, &puntos.ancho, &puntos.alto);
    return encuadre(dibujable, modo_, densidad_de(puntos, dibujable));
}

void MaquinaSdl::pon_modo(ModoDeEscala modo) {
    ajustes_.escala = modo;
    if (modo == modo_) return;
    modo_ = modo;
    if (ventana_ == nullptr) return;
    // Painted again from the last picture, at once: the game's screen and
    // its count of frames are left as they are.
    pintada_ = {};
    escalada_al_dia_ = false;
    repinta();
}

Tamano MaquinaSdl::tamano_dibujable() {
    Tamano t;
    if (pintor_ != nullptr) {
        SDL_GetRendererOutputSize(pintor_, &t.ancho, &t.alto);
    } else {
        SDL_GetWindowSizeInPixels(ventana_, &t.ancho, &t.alto);
    }
    return t;
}

void MaquinaSdl::repinta() {
    repintar_ = false;
    if (en_la_superficie_) {
        // A window of another size has new pixels with no picture in them:
        // they are painted from the last picture at once, so the window is
        // never left blank until the game next draws; nothing is presented,
        // so the frames the game counts stay its own.
        const SDL_Surface* superficie = SDL_GetWindowSurface(ventana_);
        if (superficie == nullptr) return;
        if (superficie->w != pintada_.ancho || superficie->h != pintada_.alto) pinta();
        SDL_UpdateWindowSurface(ventana_);
        return;
    }
    if (pintor_ == nullptr) return;
    int ancho = 0, alto = 0;
    if (SDL_GetRendererOutputSize(pintor_, &ancho, &alto) != 0) return;
    const Rectangulo r = encuadre_en({ancho, alto});
    const SDL_Rect destino{r.x, r.y, r.ancho, r.alto};
    SDL_Texture* origen = textura_;
    if (!es_escala_entera(r) && r.ancho > 0 && r.alto > 0) {
        if (!pinta_la_textura_escalada(r)) return;
        origen = textura_escalada_;
    }
    // The bars only: where the picture covers the window, clearing first
    // would fill every pixel twice.
    if (r.x != 0 || r.y != 0 || r.ancho != ancho || r.alto != alto) {
        SDL_SetRenderDrawColor(pintor_, 0, 0, 0, 255);
        SDL_RenderClear(pintor_);
    }
    SDL_RenderCopy(pintor_, origen, nullptr, &destino);
    SDL_RenderPresent(pintor_);
}

void MaquinaSdl::repinta_si_hace_falta() {
    if (redibujar_) {
        redibuja();
        return;
    }
    if (mover_el_marcador_) mueve_el_marcador();
    if (repintar_) repinta();
}

std::int64_t MaquinaSdl::reloj_us() {
    const Uint64 c = SDL_GetPerformanceCounter() - origen_;
    const auto us = static_cast<Uint64>(MICROSEGUNDOS);
    return static_cast<std::int64_t>(c / frecuencia_ * us + c % frecuencia_ * us / frecuencia_);
}

std::int64_t MaquinaSdl::calendario_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t MaquinaSdl::desfase_local_s() {
    const std::time_t ahora = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&ahora, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

void MaquinaSdl::recoge_entrada() {
    if (!sdl_iniciado_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        atiende(e);
    // The desktop is asked about a screen reader once the first picture is
    // out, not while the window opens.
    if (primer_fotograma_marcado_ && voz_.revisa_el_escritorio(pantalla().pixeles, reloj_us()))
        enciende_el_teclado();
    // An exposed or resized window is repainted when the poll waits: a poll
    // that presents repaints it anyway, and painting it twice costs a frame's
    // worth of scaling. A setting switched, or the mark moved, shows at
    // once: the poll may neither wait nor present.
    if (redibujar_) {
        redibuja();
    } else if (mover_el_marcador_) {
        mueve_el_marcador();
    }
}

void MaquinaSdl::espera(std::int64_t hasta_us) {
    if (!sdl_iniciado_) {
        const std::int64_t falta = hasta_us - reloj_us();
        if (falta > 0) std::this_thread::sleep_for(std::chrono::microseconds(falta));
        return;
    }
    repinta_si_hace_falta();
    for (;;) {
        const std::int64_t falta = hasta_us - reloj_us();
        if (falta <= 0) return;
        // Rounded up: waking a little late is one check, waking early a spin.
        const int ms = static_cast<int>((falta + 999) / 1000);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) == 0) continue;
        bool entrada = atiende(e);
        while (SDL_PollEvent(&e))
            entrada = atiende(e) || entrada;
        repinta_si_hace_falta();
        if (entrada) return;
    }
}

bool MaquinaSdl::atiende(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        cierra_la_sesion();
    case SDL_WINDOWEVENT:
        return atiende_ventana(e.window);
    case SDL_KEYDOWN:
        return atiende_tecla(e.key);
    case SDL_TEXTINPUT:
        atiende_texto(e.text.text);
        return true;
    case SDL_MOUSEMOTION:
        if (!lo_mueve_el_jugador(e.motion)) return false;
        if (saltos_.es_de_un_salto({e.motion.x, e.motion.y})) return false;
        mueve_raton(e.motion.x, e.motion.y);
        olvida_el_marcador();
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return atiende_boton(e.button);
    case SDL_RENDER_TARGETS_RESET:
        repintar_ = true;
        return true;
    case SDL_RENDER_DEVICE_RESET:
        // Textures are lost with the device: they get the picture shown
        // again, whole, and the game's picture is sent again at the next
        // pacing point.
        if (!en_la_superficie_) {
            if (!crea_textura()) termina(1);
            pinta_en_la_textura({0, 0, ANCHO, ALTO});
        }
        escalada_al_dia_ = false;
        pantalla().cambiada = true;
        return true;
    default:
        return false;
    }
}

bool MaquinaSdl::atiende_ventana(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        cierra_la_sesion();
    case SDL_WINDOWEVENT_MOVED:
        origen_medido_ = {e.data1, e.data2};
        return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        mide_ventana(e.data1, e.data2);
        repintar_ = true;
        return true;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        repintar_ = true;
        return true;
    default:
        return false;
    }
}

bool MaquinaSdl::atiende_tecla(const SDL_KeyboardEvent& e) {
    if (es_atajo_de_pantalla_completa(e.keysym.sym, e.keysym.mod)) {
        if (e.repeat == 0) alterna_pantalla_completa();
        return false;
    }
    if (const auto atajo = atajo_de_ajustes(e.keysym.sym, e.keysym.mod)) {
        if (e.repeat == 0) atiende_atajo(*atajo);
        return false;
    }
    if (const auto atajo = atajo_de_voz(e.keysym.sym, e.keysym.mod))
        return e.repeat == 0 && atiende_voz(*atajo);
    if (atiende_tecla_del_puntero(e)) return true;
    const auto codigo = codigo_sin_texto(e.keysym.sym, e.keysym.mod);
    if (!codigo) return false;
    if (codigo->extendida) {
        teclas().pon_extendida(codigo->codigo);
    } else {
        teclas().pon(codigo->codigo);
    }
    return true;
}

// Gives true when the keyboard pointer took the key.
bool MaquinaSdl::atiende_tecla_del_puntero(const SDL_KeyboardEvent& e) {
    const bool espacio = e.keysym.sym == SDLK_SPACE;
    if (espacio) espacio_tomado_ = false;
    if (!puntero_de_teclado_.activo()) return false;
    std::optional<TeclaDelPuntero> tecla;
    if (espacio) {
        tecla = TeclaDelPuntero::clic;
    } else if (const auto codigo = codigo_sin_texto(e.keysym.sym, e.keysym.mod)) {
        tecla = tecla_del_puntero(codigo->extendida, codigo->codigo);
    }
    if (!tecla) return false;
    const auto efecto = puntero_de_teclado_.atiende(*tecla, e.repeat != 0);
    espacio_tomado_ = espacio && efecto.tomada;
    if (efecto.movido) muestra_el_puntero_movido();
    if (efecto.tomada && !efecto.movido && *tecla != TeclaDelPuntero::clic)
        voz_.cuenta_el_puntero();
    return efecto.tomada;
}

// The keys (an arrow, F9) put the pointer somewhere else.
void MaquinaSdl::muestra_el_puntero_movido() {
    movido_por_las_teclas_ = true;
    mover_el_marcador_ = true;
    if (!marcador_) mueve_puntero_del_sistema();
}

// The system pointer goes where the keys put the driver's, to the middle of
// that picture pixel, so that a mouse moved afterwards starts from there.
void MaquinaSdl::mueve_puntero_del_sistema() {
    const DriverRaton::Lectura l = raton().actual();
    if (dibujable_medido_.ancho <= 0 || dibujable_medido_.alto <= 0) return;
    const Rectangulo r =
        encuadre(dibujable_medido_, modo_, densidad_de(ventana_medida_, dibujable_medido_));
    const auto eje = [](int logico, int origen, int tamano, int total, int ventana, int pantalla) {
        const std::int64_t en_dibujable = origen + (2LL * logico + 1) * tamano / (2LL * pantalla);
        return static_cast<int>(en_dibujable * ventana / total);
    };
    const Punto p{eje(l.x, r.x, r.ancho, dibujable_medido_.ancho, ventana_medida_.ancho, ANCHO),
                  eje(l.y, r.y, r.alto, dibujable_medido_.alto, ventana_medida_.alto, ALTO)};
    saltos_.anota(p);
    SDL_WarpMouseInWindow(ventana_, p.x, p.y);
}

// A window that moves or changes size under a still pointer, as full screen
// makes it, gets motions the player did not make: SDL tells its last point
// in the window again as the pointer comes back in, and a window that moved
// under the pointer is told where the same place on the desktop now is. On
// a picture of another size either would move the game's pointer; it stays
// where the player left it (a click reads the desktop's pointer anyway).
bool MaquinaSdl::lo_mueve_el_jugador(const SDL_MouseMotionEvent& e) {
    const auto igual = [](const std::optional<Punto>& antes, Punto ahora) {
        return antes && antes->x == ahora.x && antes->y == ahora.y;
    };
    const Punto en_la_ventana{e.x, e.y};
    const Punto en_el_escritorio{origen_medido_.x + e.x, origen_medido_.y + e.y};
    const bool quieto = igual(en_la_ventana_, en_la_ventana) ||
                        (puntero_del_escritorio_ && igual(en_el_escritorio_, en_el_escritorio));
    en_la_ventana_ = en_la_ventana;
    en_el_escritorio_ = en_el_escritorio;
    return !quieto;
}

void MaquinaSdl::atiende_atajo(AtajoDeAjustes atajo) {
    ajustes_ = aplica_atajo(ajustes_, atajo);
    vista_.pon_formas(ajustes_.formas);
    puntero_de_teclado_.activa(ajustes_.teclado);
    pon_modo(ajustes_.escala);
    redibujar_ = true;
    if (configuracion_.al_cambiar_ajustes) configuracion_.al_cambiar_ajustes(ajustes_, atajo);
}

// Gives true when the pointer moved: the game has input then.
bool MaquinaSdl::atiende_voz(AtajoDeVoz atajo) {
    switch (atajo) {
    case AtajoDeVoz::alterna:
        voz_.enciende(!voz_.encendida(), pantalla().pixeles, reloj_us());
        ajustes_.voz = voz_.encendida();
        if (voz_.encendida()) enciende_el_teclado();
        if (configuracion_.al_cambiar_ajustes)
            configuracion_.al_cambiar_ajustes(ajustes_, AtajoDeAjustes::voz);
        return false;
    case AtajoDeVoz::estado:
        voz_.cuenta_el_estado();
        return false;
    case AtajoDeVoz::siguiente_grupo:
        if (const auto p = voz_.busca_el_siguiente_grupo()) {
            raton().mueve(p->x, p->y);
            muestra_el_puntero_movido();
            return true;
        }
        return false;
    }
    return false;
}

// Without it an arrow reaches the game as 0 and then 80, and 80 pauses: a
// voice that is on needs the keys as a pointer.
void MaquinaSdl::enciende_el_teclado() {
    if (ajustes_.teclado) return;
    ajustes_.teclado = true;
    puntero_de_teclado_.activa(true);
    redibujar_ = true;
}

void MaquinaSdl::atiende_texto(const char* texto) {
    for (const char32_t c : decodifica_utf8(texto)) {
        if (c == U' ' && espacio_tomado_) {
            espacio_tomado_ = false;
            continue;
        }
        if (const auto byte = a_cp437(c)) {
            teclas().pon(*byte);
            traza("tecla");
        }
    }
}

void MaquinaSdl::mide_ventana(int ancho, int alto) {
    // Drawable pixels per point do not change with the size.
    Tamano ahora, dibujable;
    SDL_GetWindowSize(ventana_, &ahora.ancho, &ahora.alto);
    dibujable = tamano_dibujable();
    ventana_medida_ = {ancho, alto};
    dibujable_medido_ = dibujable;
    if (ahora.ancho > 0 && ahora.alto > 0) {
        dibujable_medido_ = {static_cast<int>(std::int64_t{ancho} * dibujable.ancho / ahora.ancho),
                             static_cast<int>(std::int64_t{alto} * dibujable.alto / ahora.alto)};
    }
}

void MaquinaSdl::mueve_raton(int x, int y) {
    const Punto p = punto_logico({x, y}, ventana_medida_, dibujable_medido_, modo_);
    raton().mueve(p.x, p.y);
}

bool MaquinaSdl::atiende_boton(const SDL_MouseButtonEvent& e) {
    const std::uint16_t bit = bit_de_boton(e.button);
    if (bit == 0) return false;
    // The change is reported where it happened, not where the pointer is
    // when the game reads it. SDL puts a button where it last saw the
    // pointer move; a pointer that jumps back into a window that shrank
    // from under it (a tablet, a remote desktop) moves nowhere SDL sees, and
    // a click then landed at the window's edge. The desktop's pointer, taken
    // against the window's place as the events so far left it, is right.
    if (puntero_del_escritorio_) {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        mueve_raton(x - origen_medido_.x, y - origen_medido_.y);
    } else {
        mueve_raton(e.x, e.y);
    }
    std::uint16_t botones = raton().actual().botones;
    if (e.state == SDL_PRESSED) {
        botones |= bit;
    } else {
        botones &= static_cast<std::uint16_t>(~bit);
    }
    raton().cambia_botones(botones);
    olvida_el_marcador();
    traza("raton", e.state == SDL_PRESSED ? "abajo" : "arriba");
    return true;
}

void MaquinaSdl::alterna_pantalla_completa() {
    completa_pedida_ = !completa_pedida_;
    SDL_SetWindowFullscreen(ventana_, completa_pedida_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    repintar_ = true;
}

void MaquinaSdl::escribe_consola(std::string_view texto) {
    std::fwrite(texto.data(), 1, texto.size(), stdout);
    std::fflush(stdout);
}

void MaquinaSdl::borra_consola() {
    if (!isatty(STDOUT_FILENO)) return;
    std::fputs("\x1b[2J\x1b[H", stdout);
    std::fflush(stdout);
}

void MaquinaSdl::termina(int estado) {
    // SDL is not shut down: it races its own second connection to the
    // display, whose wake-up for the window can reach the server after the
    // window is gone; the error, read as SDL_Quit closes the display, made
    // Xlib end the program with status 1 (or, through the exit handlers, a
    // second SDL_Quit, a crash). The window goes with the process.
    terminando_ = true;
    restaura_terminal();
    std::fflush(stdout);
    std::exit(estado);
}

} // namespace

void instala_maquina_sdl(ConfiguracionSdl configuracion) {
    auto maquina = std::make_unique<MaquinaSdl>(std::move(configuracion));
    instalada = maquina.get();
    instala_maquina(std::move(maquina));
}

void pon_modo_de_escala(ModoDeEscala modo) {
    if (instalada != nullptr) instalada->pon_modo(modo);
}

} // namespace plataforma
