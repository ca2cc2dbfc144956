#include "tiempo.h"

#include "grabadora.h"
#include "maquina.h"

namespace plataforma {

namespace {

std::uint32_t siguiente = 1;
int azar_fijo = -1;

// Every reading the game makes is counted and offered to the recording, so
// that a replay gives each reading the same seconds.
std::int64_t lee_calendario(Maquina& m) {
    cuenta_lectura_del_reloj();
    const std::int64_t us = m.calendario_us();
    graba_lectura_del_reloj(us);
    return us;
}

} // namespace

void gettime(struct time* timep) {
    Maquina& m = maquina();
    const std::int64_t us = lee_calendario(m) + m.desfase_local_s() * MICROSEGUNDOS;
    const std::int64_t dia_us = 86'400 * MICROSEGUNDOS;
    const std::int64_t en_el_dia = ((us % dia_us) + dia_us) % dia_us;
    const std::int64_t segundos = en_el_dia / MICROSEGUNDOS;
    timep->ti_hour = static_cast<std::uint8_t>(segundos / 3600);
    timep->ti_min = static_cast<std::uint8_t>(segundos / 60 % 60);
    timep->ti_sec = static_cast<std::uint8_t>(segundos % 60);
    timep->ti_hund = static_cast<std::uint8_t>(en_el_dia % MICROSEGUNDOS / 10'000);
}

std::int32_t time(std::int32_t* timer) {
    // Calendar time is UTC, whatever the local offset of the time of day.
    const std::int64_t us = lee_calendario(maquina());
    const auto s = static_cast<std::int32_t>(us / MICROSEGUNDOS);
    if (timer != nullptr) *timer = s;
    return s;
}

void srand(unsigned seed) {
    siguiente = static_cast<std::uint16_t>(seed);
}

int rand() {
    siguiente = siguiente * 1103515245U + 12345U;
    if (azar_fijo >= 0) return azar_fijo;
    return static_cast<int>((siguiente / 65536U) % 32768U);
}

void fija_azar(int valor) {
    azar_fijo = valor > AZAR_MAXIMO ? AZAR_MAXIMO : valor;
}

} // namespace plataforma
