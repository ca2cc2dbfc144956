// The seam between the platform's services and the machine they run on.
//
// The services (graphics, console, clock, mouse driver) keep their state here
// and reach the outside world only through a Maquina: a real window, or a
// headless virtual machine for tests and tools. The pacing of presents and
// waits is shared by both, so a virtual run counts frames and time exactly as
// the window does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace plataforma {

constexpr int ANCHO = 640;
constexpr int ALTO = 480;
using Pixeles = std::array<std::uint8_t, static_cast<std::size_t>(ANCHO) * ALTO>;

// Whether a row of the picture is all colour 0, read eight pixels a step.
inline bool es_fila_negra(const std::uint8_t* fila) {
    std::uint64_t algo = 0;
    for (int x = 0; x < ANCHO; x += 8) {
        std::uint64_t ocho = 0;
        std::memcpy(&ocho, fila + x, sizeof ocho);
        algo |= ocho;
    }
    return algo == 0;
}

// The whole picture in colour 0. Rows that are black already are only read:
// a picture's memory takes room only once written, and at start-up most of
// the screen is still the black it began as. Not std::array::fill: for bytes
// the browser build's compiler leaves it a loop of 307,200 steps, run by the
// browser's first, unoptimised tier at start-up, where memset is one
// instruction.
inline void borra(Pixeles& p) {
    for (std::size_t inicio = 0; inicio < p.size(); inicio += ANCHO) {
        if (!es_fila_negra(p.data() + inicio)) std::memset(p.data() + inicio, 0, ANCHO);
    }
}

// The default 16-colour palette, as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> PALETA;

// Frames are the ticks of a fixed 60 Hz clock.
constexpr std::int64_t FOTOGRAMAS_POR_SEGUNDO = 60;
constexpr std::int64_t MICROSEGUNDOS = 1'000'000;
std::int64_t tick_de(std::int64_t us);
std::int64_t comienzo_del_tick(std::int64_t tick);

// Video memory of the graphics screen.
struct Pantalla {
    Pixeles pixeles{};
    bool abierta = false;
    // Set by every drawing; cleared when the picture is presented.
    bool cambiada = false;
};
Pantalla& pantalla();

// Key codes waiting to be read. Bounded: once full, new codes are dropped and
// never overwrite the ones already queued.
class ColaTeclas {
  public:
    static constexpr std::size_t CAPACIDAD = 64;
    // A key with a character: one code.
    void pon(std::uint8_t codigo);
    // A key without one: 0 then its scan code, both or neither.
    void pon_extendida(std::uint8_t scan);
    bool vacia() const { return cuantas_ == 0; }
    std::size_t cuantas() const { return cuantas_; }
    std::uint8_t primera() const { return codigos_[inicio_]; }
    // The i-th code waiting, the first being 0.
    std::uint8_t en(std::size_t i) const { return codigos_[(inicio_ + i) % CAPACIDAD]; }
    std::uint8_t toma();
    void vacia_todo() { inicio_ = cuantas_ = 0; }

  private:
    std::array<std::uint8_t, CAPACIDAD> codigos_{};
    std::size_t inicio_ = 0;
    std::size_t cuantas_ = 0;
};
ColaTeclas& teclas();

// Mouse button bits, as the driver reports them in BX.
constexpr std::uint16_t BOTON_IZQUIERDO = 1;
constexpr std::uint16_t BOTON_DERECHO = 2;
constexpr std::uint16_t BOTON_CENTRAL = 4;

// State of the resident mouse driver. Button changes between two reads are
// kept in order and reported one per read, each at the position where it
// happened, so a press and release within one frame is still seen.
class DriverRaton {
  public:
    struct Lectura {
        std::int16_t x = 0, y = 0;
        std::uint16_t botones = 0;
    };
    static constexpr std::size_t CAPACIDAD = 16;

    // Set up by the machine.
    bool instalado = true;
    std::uint16_t numero_de_botones = 2;

    // Driver functions 0 to 3.
    void reinicia();
    void muestra();
    void oculta();
    Lectura lee();

    bool visible() const { return contador_ == 0; }
    int contador() const { return contador_; }

    // Fed by the machine. Positions are clamped to the screen.
    void mueve(int x, int y);
    void cambia_botones(std::uint16_t botones);
    bool hay_cambios() const { return cuantos_ != 0; }
    // The changes waiting to be read, oldest first.
    std::size_t pendientes() const { return cuantos_; }
    Lectura pendiente(std::size_t i) const { return cambios_[(inicio_ + i) % CAPACIDAD]; }
    Lectura actual() const { return actual_; }
    // How many times the game has read the driver.
    std::int64_t lecturas() const { return lecturas_; }
    // How many times the pointer has changed place: a pointer seen in the
    // same place may still have moved and come back.
    std::int64_t movimientos() const { return movimientos_; }
    // How many times the left button has gone down, and where it last did:
    // a press and its release between two looks are still one click seen.
    std::int64_t pulsaciones() const { return pulsaciones_; }
    Lectura ultima_pulsacion() const { return ultima_pulsacion_; }

  private:
    int contador_ = -1;
    Lectura actual_{};
    std::array<Lectura, CAPACIDAD> cambios_{};
    std::size_t inicio_ = 0;
    std::size_t cuantos_ = 0;
    std::int64_t lecturas_ = 0;
    std::int64_t movimientos_ = 0;
    std::int64_t pulsaciones_ = 0;
    Lectura ultima_pulsacion_{};
};
DriverRaton& raton();

// The outside world.
class Maquina {
  public:
    virtual ~Maquina() = default;

    // Opens the display; false when there is none.
    virtual bool abre_pantalla() = 0;
    // Shows a picture, with the system pointer shown or not.
    virtual void presenta(const Pixeles& pixeles, bool puntero_visible) = 0;

    // Monotonic time in microseconds.
    virtual std::int64_t reloj_us() = 0;
    // Calendar time in microseconds since 1970-01-01 UTC, and the offset of
    // local time from UTC in seconds.
    virtual std::int64_t calendario_us() = 0;
    virtual std::int64_t desfase_local_s() { return 0; }

    // A machine that replays a recorded session says itself whether this
    // poll presents a changed picture, as the session did; others leave it to
    // the frame clock.
    virtual std::optional<bool> presentacion_dictada() { return std::nullopt; }

    // Whether the player sees the shapes on the cells: a recording notes
    // it, for its replay's pictures to show what the player saw.
    virtual bool muestra_formas() { return false; }

    // Takes whatever input has arrived into the key queue and the mouse
    // driver, without waiting.
    virtual void recoge_entrada() = 0;
    // Waits until the monotonic clock reaches hasta_us or input arrives,
    // whichever comes first, taking the input.
    virtual void espera(std::int64_t hasta_us) = 0;

    // Console text, used while the graphics screen is not open.
    virtual void escribe_consola(std::string_view texto) = 0;
    // One key from the console, or -1 at end of input. Never hangs at end of
    // input.
    virtual int lee_consola() = 0;
    virtual void borra_consola() {}

    // Ends the program.
    [[noreturn]] virtual void termina(int estado) = 0;
};

// Installs the machine and resets every service to its power-on state.
void instala_maquina(std::unique_ptr<Maquina> nueva);
Maquina& maquina();
bool hay_maquina();

// Pacing. Every poll of the game (kbhit, getch, the mouse read) is a pacing
// point: if the picture changed and nothing was presented in this frame, it
// is presented at once; otherwise the poll waits until the next tick or until
// input arrives, and then presents a changed picture. A poll does not wait
// when what it looks for is already pending.
// A keyboard poll is getch waiting for a key, or kbhit.
enum class Sondeo { tecla, teclado, raton };
void punto_de_espera(Sondeo que);
// Whether the poll under way is the game waiting for a key: getch waiting,
// or a keyboard poll with no mouse read since the keyboard poll before (a
// loop that spins on kbhit alone, as a pause does; play reads the mouse
// between two). Keys that click elsewhere are keys then.
bool espera_una_tecla();
std::int64_t fotogramas_presentados();

// Polls and clock readings of the game so far, counted from 1. Given the same
// input at the same polls and the same readings, the game does the same, so
// these numbers place a recorded input exactly where it reached the game.
std::int64_t sondeos();
std::int64_t lecturas_del_reloj();
void cuenta_lectura_del_reloj();

// A checksum of a picture, the same on every machine, so that two runs can be
// compared frame by frame.
std::uint64_t suma_de_pixeles(const Pixeles& pixeles);

// Watches what the player is shown, for a narrator: every picture as it is
// presented, and every poll, where input has just come in. It reads and
// never changes anything the game or the machine sees. It outlives the
// machines: installing one leaves it in place.
class Testigo {
  public:
    virtual ~Testigo() = default;
    virtual void presentado(const Pixeles& pixeles, std::int64_t us) = 0;
    virtual void sondeado(std::int64_t us) = 0;
};
// None by default; null takes it away.
void pon_testigo(Testigo* testigo);

// Graphics state reset, called by instala_maquina.
void reinicia_graficos();

} // namespace plataforma
