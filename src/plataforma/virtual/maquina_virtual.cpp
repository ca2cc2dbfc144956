/*
 * Keeps a clock that moves only when the program polls or waits, and lets the program run to the
 * end of the time granted. recoge_entrada and espera advance ahora_, check the run's bounds and,
 * once the grant is used up, call pide_mas, which hands control to the director. Input, clock
 * changes and new grants are made there, in the middle of the program's own call. The exceptions
 * that end a run start inside such calls and unwind through the program.
 */
#include "maquina_virtual.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace plataforma {

MaquinaVirtual::MaquinaVirtual(const Configuracion& configuracion)
    : configuracion_(configuracion), vista_(configuracion.tablero) {
    vista_.pon_formas(configuracion.formas);
}

MaquinaVirtual::MaquinaVirtual() : MaquinaVirtual(Configuracion{}) {}

MaquinaVirtual& MaquinaVirtual::instala() {
    return instala(Configuracion{});
}

MaquinaVirtual& MaquinaVirtual::instala(const Configuracion& configuracion) {
    auto nueva = std::make_unique<MaquinaVirtual>(configuracion);
    MaquinaVirtual& m = *nueva;
    // Ownership goes to the platform; m stays valid because the object itself does not move, only
    // the pointer to it.
    instala_maquina(std::move(nueva));
    raton().instalado = configuracion.con_raton;
    raton().numero_de_botones = configuracion.botones_del_raton;
    return m;
}

void MaquinaVirtual::concede(std::int64_t us, std::function<bool()> hasta) {
    // Grants made in a row add up: at 100, with the old grant over, 50 and then 30 end at 180.
    // Only the last condition is kept.
    fin_de_concesion_ = std::max(fin_de_concesion_, ahora_) + us;
    condicion_ = std::move(hasta);
}

void MaquinaVirtual::teclea(std::uint8_t codigo) {
    teclas().pon(codigo);
    ++entradas_;
}

void MaquinaVirtual::teclea_extendida(std::uint8_t scan) {
    teclas().pon_extendida(scan);
    ++entradas_;
}

void MaquinaVirtual::mueve_raton(int x, int y) {
    raton().mueve(x, y);
    ++entradas_;
}

void MaquinaVirtual::pulsa(std::uint16_t boton) {
    raton().cambia_botones(raton().actual().botones | boton);
    ++entradas_;
}

void MaquinaVirtual::suelta(std::uint16_t boton) {
    raton().cambia_botones(raton().actual().botones & static_cast<std::uint16_t>(~boton));
    ++entradas_;
}

bool MaquinaVirtual::abre_pantalla() {
    return configuracion_.con_pantalla;
}

void MaquinaVirtual::presenta(const Pixeles& pixeles, bool puntero_visible) {
    presentado_ = pixeles;
    puntero_ = puntero_visible;
    if (observador_) observador_(presentado_, puntero_);
}

std::int64_t MaquinaVirtual::calendario_us() {
    // Takes every change already due, so when several are, the last one queued sets the reading.
    while (!cambios_de_reloj_.empty() &&
           cambios_de_reloj_.front().lectura <= lecturas_del_reloj()) {
        reloj_fijo_ = true;
        reloj_fijo_us_ = cambios_de_reloj_.front().us;
        cambios_de_reloj_.pop_front();
    }
    if (reloj_fijo_) return reloj_fijo_us_;
    return configuracion_.inicio_s * MICROSEGUNDOS + configuracion_.inicio_fraccion_us + ahora_;
}

void MaquinaVirtual::fija_reloj(std::int64_t us, std::int64_t lectura) {
    if (lectura <= lecturas_del_reloj()) {
        // Changes still waiting for a later reading come after this one.
        cambios_de_reloj_.clear();
        reloj_fijo_ = true;
        reloj_fijo_us_ = us;
        return;
    }
    cambios_de_reloj_.push_back({us, lectura});
}

void MaquinaVirtual::retiene() {
    retenido_en_ = sondeos();
}

std::optional<bool> MaquinaVirtual::presentacion_dictada() {
    if (!configuracion_.por_sondeos) return std::nullopt;
    // Matches only the poll that was held back; the starting value of -1 matches none.
    return retenido_en_ != sondeos();
}

bool MaquinaVirtual::tiempo_agotado() const {
    return ahora_ >= fin_de_concesion_ || (condicion_ && condicion_());
}

void MaquinaVirtual::pide_mas() {
    // A grant cut short by its condition ends here: what follows counts from now.
    fin_de_concesion_ = std::min(fin_de_concesion_, ahora_);
    // Cleared before the director is called, since concede may set a new one during that call.
    condicion_ = {};
    if (!director_ || !director_(*this)) throw FinDelGuion{};
}

void MaquinaVirtual::comprueba_la_medida() const {
    if (sondeos() >= configuracion_.sondeos_maximos)
        throw LimiteRebasado{LimiteRebasado::Que::sondeos};
    if (ahora_ > configuracion_.dias_maximos * 86'400 * MICROSEGUNDOS)
        throw LimiteRebasado{LimiteRebasado::Que::reloj};
}

void MaquinaVirtual::recoge_entrada() {
    ahora_ += COSTE_DE_SONDEO_US;
    comprueba_la_medida();
    // A loop, because the director may grant no time or a condition that already holds; it is then
    // asked again within the same poll.
    while (tiempo_agotado())
        pide_mas();
}

void MaquinaVirtual::espera(std::int64_t hasta_us) {
    const std::int64_t entradas_antes = entradas_;
    // Input queued by the director raises entradas_ and ends the wait before its time.
    while (ahora_ < hasta_us && entradas_ == entradas_antes) {
        if (tiempo_agotado()) {
            pide_mas();
            continue;
        }
        // Jumps straight to the nearer end: waiting until 16000 with a grant to 10000 stops at
        // 10000, and the next turn asks for more.
        ahora_ = std::min(hasta_us, fin_de_concesion_);
        comprueba_la_medida();
    }
}

void MaquinaVirtual::escribe_consola(std::string_view texto) {
    consola_.append(texto);
    if (eco_) {
        std::fwrite(texto.data(), 1, texto.size(), stdout);
        std::fflush(stdout);
    }
}

int MaquinaVirtual::lee_consola() {
    // A terminal read blocks while time passes; here the director decides
    // what arrives, and a run with nothing more to give stops.
    while (teclas().vacia())
        espera(ahora_ + MICROSEGUNDOS / FOTOGRAMAS_POR_SEGUNDO);
    return teclas().toma();
}

void MaquinaVirtual::termina(int estado) {
    throw FinDelPrograma{estado};
}

} // namespace plataforma
