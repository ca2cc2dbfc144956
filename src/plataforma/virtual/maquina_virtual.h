// A headless, deterministic machine for tests and tools.
//
// Time is virtual: it moves only while the game waits or polls, and the game
// runs only for the time it has been granted. When that time is used up, the
// director is asked for more: it may queue input, look at the screen and
// grant more time. A run whose director has nothing more to give stops with
// FinDelGuion.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "../formas.h"
#include "../maquina.h"
#include "../tablero.h"

namespace plataforma {

// Thrown by termina: the program has ended with this status.
struct FinDelPrograma {
    int estado;
};
// Thrown when the director has nothing more for the game.
struct FinDelGuion {};
// Thrown when the run goes past the machine's bounds.
struct LimiteRebasado {
    enum class Que { sondeos, reloj } que;
};

// A run ends here: a script from outside may ask for years of play, which
// would cost minutes of processor time. 2^26 polls are some 12 days of play
// at 60 polls a second.
constexpr std::int64_t SONDEOS_MAXIMOS = std::int64_t{1} << 26;
constexpr std::int64_t DIAS_MAXIMOS = 30;

class MaquinaVirtual : public Maquina {
  public:
    struct Configuracion {
        bool con_pantalla = true;
        bool con_raton = true;
        std::uint16_t botones_del_raton = 2;
        // Calendar time at start, in seconds since 1970-01-01 UTC, and the
        // microseconds past that second.
        std::int64_t inicio_s = 0;
        std::int64_t inicio_fraccion_us = 0;
        // Offset of local time from UTC, in seconds.
        std::int64_t desfase_s = 0;
        // Replaying a recording: a poll presents every changed picture unless
        // told to hold it back, as the recorded session did, instead of going
        // by the virtual frame clock.
        bool por_sondeos = false;
        // What a player would see: the shapes on the cells of this board.
        bool formas = false;
        Tablero tablero{};
        // Past these the run stops (LimiteRebasado).
        std::int64_t sondeos_maximos = SONDEOS_MAXIMOS;
        std::int64_t dias_maximos = DIAS_MAXIMOS;
    };
    // Every poll costs this much virtual time, so time always moves.
    static constexpr std::int64_t COSTE_DE_SONDEO_US = 50;

    using Director = std::function<bool(MaquinaVirtual&)>;
    using Observador = std::function<void(const Pixeles&, bool puntero_visible)>;

    MaquinaVirtual();
    explicit MaquinaVirtual(const Configuracion& configuracion);

    // Installs a virtual machine and gives it back, for the caller to drive.
    static MaquinaVirtual& instala();
    static MaquinaVirtual& instala(const Configuracion& configuracion);

    void pon_director(Director director) { director_ = std::move(director); }
    void pon_observador(Observador observador) { observador_ = std::move(observador); }

    // Lets the game run for this much more virtual time; with a condition,
    // the grant ends early at the first poll at which the condition holds.
    void concede(std::int64_t us, std::function<bool()> hasta = {});

    // From the clock reading number lectura on (at once when it has been
    // reached), the calendar reads us and stands still.
    void fija_reloj(std::int64_t us, std::int64_t lectura = 0);
    // Replaying a recording: this poll does not present.
    void retiene();

    // Input, as the machine would receive it.
    void teclea(std::uint8_t codigo);
    void teclea_extendida(std::uint8_t scan);
    void mueve_raton(int x, int y);
    void pulsa(std::uint16_t boton);
    void suelta(std::uint16_t boton);

    // What can be observed.
    std::int64_t ahora_us() const { return ahora_; }
    const std::string& consola() const { return consola_; }
    void pon_eco_de_consola(bool eco) { eco_ = eco; }
    const Pixeles& presentado() const { return presentado_; }
    // The view a player of this machine sees the pictures through.
    Vista& vista() { return vista_; }
    bool muestra_formas() override { return vista_.formas(); }
    bool puntero_presentado() const { return puntero_; }
    std::int64_t entradas() const { return entradas_; }

    // Maquina
    bool abre_pantalla() override;
    void presenta(const Pixeles& pixeles, bool puntero_visible) override;
    std::int64_t reloj_us() override { return ahora_; }
    std::int64_t calendario_us() override;
    std::int64_t desfase_local_s() override { return configuracion_.desfase_s; }
    std::optional<bool> presentacion_dictada() override;
    void recoge_entrada() override;
    void espera(std::int64_t hasta_us) override;
    void escribe_consola(std::string_view texto) override;
    int lee_consola() override;
    [[noreturn]] void termina(int estado) override;

  private:
    bool tiempo_agotado() const;
    void comprueba_la_medida() const;
    // Asks the director for more; stops the run when it has nothing.
    void pide_mas();

    Configuracion configuracion_;
    Vista vista_;
    Director director_;
    Observador observador_;
    std::int64_t ahora_ = 0;
    std::int64_t fin_de_concesion_ = 0;
    std::function<bool()> condicion_;
    std::int64_t entradas_ = 0;
    std::string consola_;
    bool eco_ = false;
    Pixeles presentado_{};
    bool puntero_ = false;
    struct CambioDeReloj {
        std::int64_t us;
        std::int64_t lectura;
    };
    std::deque<CambioDeReloj> cambios_de_reloj_;
    bool reloj_fijo_ = false;
    std::int64_t reloj_fijo_us_ = 0;
    std::int64_t retenido_en_ = -1;
};

} // namespace plataforma
