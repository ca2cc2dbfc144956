#include "maquina.h"

#include "grabadora.h"
#include "tiempo.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace plataforma {

const std::array<std::uint32_t, 16> PALETA = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::int64_t tick_de(std::int64_t us) {
    return us * FOTOGRAMAS_POR_SEGUNDO / MICROSEGUNDOS;
}

std::int64_t comienzo_del_tick(std::int64_t tick) {
    // The first microsecond that belongs to the tick: a ceiling division.
    return (tick * MICROSEGUNDOS + FOTOGRAMAS_POR_SEGUNDO - 1) / FOTOGRAMAS_POR_SEGUNDO;
}

namespace {

struct Estado {
    ColaTeclas teclas;
    DriverRaton raton;
    std::unique_ptr<Maquina> maquina;
    // What the display shows: the tick of the last present and whether the
    // pointer was shown in it.
    std::int64_t tick_presentado = -1;
    bool puntero_presentado = false;
    std::int64_t presentados = 0;
    std::int64_t sondeos = 0;
    std::int64_t lecturas_del_reloj = 0;
    // What the game could see when the last poll chose how long to wait,
    // and when it returned; how many polls in a row have found it the same.
    std::array<std::int64_t, 8> visto{};
    std::array<std::int64_t, 8> visto_al_salir{};
    int polls_iguales = 0;
    // The mouse reads counted at the last keyboard poll, and whether the
    // poll under way waits for a key.
    std::int64_t lecturas_al_sondear_teclado = 0;
    bool espera_una_tecla = false;
};

Estado& estado() {
    static Estado e;
    return e;
}

Testigo* testigo = nullptr;

bool hay_que_presentar() {
    const auto& e = estado();
    const Pantalla& p = pantalla();
    if (!p.abierta) return false;
    return p.cambiada || e.raton.visible() != e.puntero_presentado;
}

void presenta_si_hace_falta() {
    auto& e = estado();
    if (!hay_que_presentar()) return;
    Pantalla& p = pantalla();
    p.cambiada = false;
    e.puntero_presentado = e.raton.visible();
    e.tick_presentado = tick_de(e.maquina->reloj_us());
    ++e.presentados;
    e.maquina->presenta(p.pixeles, e.puntero_presentado);
    if (testigo != nullptr) testigo->presentado(p.pixeles, e.maquina->reloj_us());
}

// Everything a poll's caller can tell apart: its input, its picture, and
// the whole seconds of its clocks.
std::array<std::int64_t, 8> lo_que_ve_el_juego(Maquina& m) {
    const auto& e = estado();
    const DriverRaton::Lectura r = e.raton.actual();
    return {static_cast<std::int64_t>(e.teclas.cuantas()),
            r.x,
            r.y,
            r.botones,
            e.raton.hay_cambios() ? 1 : 0,
            e.raton.contador(),
            e.presentados * 2 + (pantalla().cambiada ? 1 : 0),
            m.calendario_us() / MICROSEGUNDOS};
}

// Polls in a row that find nothing new before the game counts as at rest:
// more than a whole pass of a loop that polls the keyboard and the mouse
// once each. An odd number, so that the same poll of such a loop is the one
// that rests every second, and the other one reads the new second a tick
// later at most, as without the rest.
constexpr int POLLS_HASTA_EL_REPOSO = 3;

// Where a poll with nothing to do waits until. A game at rest, one whose
// polls keep finding the same keys, pointer and picture, can only be moved
// on by input or by the clock; its clock readings of the time of day and of
// the calendar change their seconds at the next whole second, so until then
// the polls it would make each tick find what they found before. At rest the
// wait lasts until that second or until input, whichever comes first: a
// browser or a laptop then sleeps instead of waking sixty times a second for
// nothing. Anything new (a key, a move, a drawing) ends the rest at once,
// and so does input the game took since the last poll returned: a key read
// there may change what the game does before it draws anything.
std::int64_t fin_de_la_espera(Maquina& m) {
    auto& e = estado();
    const std::int64_t ahora = m.reloj_us();
    const std::int64_t siguiente_tick = comienzo_del_tick(tick_de(ahora) + 1);
    const auto visto = lo_que_ve_el_juego(m);
    const bool nada_nuevo = visto == e.visto && visto == e.visto_al_salir;
    e.polls_iguales = nada_nuevo ? e.polls_iguales + 1 : 0;
    e.visto = visto;
    if (e.polls_iguales < POLLS_HASTA_EL_REPOSO) return siguiente_tick;
    const std::int64_t en_el_segundo = m.calendario_us() % MICROSEGUNDOS;
    const std::int64_t siguiente_segundo = ahora + (MICROSEGUNDOS - en_el_segundo);
    return std::max(siguiente_tick, siguiente_segundo);
}

bool hay_entrada_para(Sondeo que) {
    auto& e = estado();
    return que == Sondeo::raton ? e.raton.hay_cambios() : !e.teclas.vacia();
}

} // namespace

Pantalla& pantalla() {
    // Apart from the state above, which starts with values other than zero:
    // all zero, the picture lies in memory that the system hands over only
    // when a page of it is first written, and a page the game leaves black
    // costs nothing.
    static Pantalla p;
    return p;
}
ColaTeclas& teclas() {
    return estado().teclas;
}
DriverRaton& raton() {
    return estado().raton;
}

void ColaTeclas::pon(std::uint8_t codigo) {
    if (cuantas_ == CAPACIDAD) return;
    codigos_[(inicio_ + cuantas_) % CAPACIDAD] = codigo;
    ++cuantas_;
}

void ColaTeclas::pon_extendida(std::uint8_t scan) {
    // Half a key would turn its scan code into a key of its own.
    if (CAPACIDAD - cuantas_ < 2) return;
    pon(0);
    pon(scan);
}

std::uint8_t ColaTeclas::toma() {
    if (cuantas_ == 0) return 0;
    const std::uint8_t codigo = codigos_[inicio_];
    inicio_ = (inicio_ + 1) % CAPACIDAD;
    --cuantas_;
    return codigo;
}

void DriverRaton::reinicia() {
    contador_ = -1;
    inicio_ = cuantos_ = 0;
}

void DriverRaton::muestra() {
    if (contador_ < 0) ++contador_;
}

void DriverRaton::oculta() {
    --contador_;
}

DriverRaton::Lectura DriverRaton::lee() {
    ++lecturas_;
    if (cuantos_ == 0) return actual_;
    const Lectura l = cambios_[inicio_];
    inicio_ = (inicio_ + 1) % CAPACIDAD;
    --cuantos_;
    return l;
}

void DriverRaton::mueve(int x, int y) {
    const Lectura antes = actual_;
    actual_.x = static_cast<std::int16_t>(std::clamp(x, 0, ANCHO - 1));
    actual_.y = static_cast<std::int16_t>(std::clamp(y, 0, ALTO - 1));
    if (actual_.x != antes.x || actual_.y != antes.y) ++movimientos_;
}

void DriverRaton::cambia_botones(std::uint16_t botones) {
    if (botones == actual_.botones) return;
    if ((botones & ~actual_.botones & BOTON_IZQUIERDO) != 0) {
        ++pulsaciones_;
        ultima_pulsacion_ = {actual_.x, actual_.y, botones};
    }
    actual_.botones = botones;
    if (cuantos_ == CAPACIDAD) {
        // A full queue keeps its oldest changes; the newest state still shows
        // once the queue has been read.
        return;
    }
    cambios_[(inicio_ + cuantos_) % CAPACIDAD] = actual_;
    ++cuantos_;
}

void instala_maquina(std::unique_ptr<Maquina> nueva) {
    auto& e = estado();
    e.maquina = std::move(nueva);
    Pantalla& p = pantalla();
    borra(p.pixeles);
    p.abierta = false;
    p.cambiada = false;
    e.teclas = ColaTeclas{};
    e.raton = DriverRaton{};
    e.tick_presentado = -1;
    e.puntero_presentado = false;
    e.presentados = 0;
    e.sondeos = 0;
    e.lecturas_del_reloj = 0;
    e.visto = {};
    e.visto_al_salir = {};
    e.polls_iguales = 0;
    e.lecturas_al_sondear_teclado = 0;
    e.espera_una_tecla = false;
    reinicia_graficos();
    fija_azar(-1);
    srand(1);
}

bool hay_maquina() {
    return estado().maquina != nullptr;
}

namespace {

// A call before any machine is installed is the program's own fault. A build
// without exceptions (the browser's, where nothing could catch one anyway)
// stops at once instead, and keeps the type information of a throw out of
// its module.
[[noreturn]] void falta_la_maquina() {
#if defined(__cpp_exceptions)
    throw std::logic_error("no machine installed");
#else
    std::abort();
#endif
}

} // namespace

Maquina& maquina() {
    auto& e = estado();
    if (!e.maquina) falta_la_maquina();
    return *e.maquina;
}

namespace {

// The frame clock's rule; gives whether the poll ended with a changed picture
// still not shown.
bool sondea_al_ritmo_del_reloj(Sondeo que) {
    auto& e = estado();
    Maquina& m = maquina();
    if (hay_que_presentar() && tick_de(m.reloj_us()) != e.tick_presentado) {
        presenta_si_hace_falta();
    } else if (!hay_entrada_para(que)) {
        m.espera(fin_de_la_espera(m));
        if (tick_de(m.reloj_us()) != e.tick_presentado) presenta_si_hace_falta();
    }
    e.visto_al_salir = lo_que_ve_el_juego(m);
    return hay_que_presentar();
}

void anota_si_espera_una_tecla(Sondeo que) {
    auto& e = estado();
    if (que == Sondeo::raton) {
        e.espera_una_tecla = false;
        return;
    }
    const std::int64_t lecturas = e.raton.lecturas();
    e.espera_una_tecla = que == Sondeo::tecla || lecturas == e.lecturas_al_sondear_teclado;
    e.lecturas_al_sondear_teclado = lecturas;
}

} // namespace

bool espera_una_tecla() {
    return estado().espera_una_tecla;
}

void punto_de_espera(Sondeo que) {
    auto& e = estado();
    Maquina& m = maquina();
    ++e.sondeos;
    anota_si_espera_una_tecla(que);
    graba_antes_del_sondeo();
    m.recoge_entrada();
    if (const auto presenta = m.presentacion_dictada()) {
        if (*presenta) presenta_si_hace_falta();
    } else {
        // Input that came within the frame of the last present holds a
        // changed picture back: a replay must know, since the game may draw
        // again first.
        const bool retenida = sondea_al_ritmo_del_reloj(que);
        graba_tras_el_sondeo(que, retenida);
    }
    if (testigo != nullptr) testigo->sondeado(m.reloj_us());
}

void pon_testigo(Testigo* t) {
    testigo = t;
}

std::int64_t fotogramas_presentados() {
    return estado().presentados;
}

std::int64_t sondeos() {
    return estado().sondeos;
}

std::int64_t lecturas_del_reloj() {
    return estado().lecturas_del_reloj;
}

void cuenta_lectura_del_reloj() {
    ++estado().lecturas_del_reloj;
}

std::uint64_t suma_de_pixeles(const Pixeles& pixeles) {
    // FNV-1a over eight pixels at a time: a whole screen in some 40 000 steps.
    std::uint64_t suma = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < pixeles.size(); i += 8) {
        std::uint64_t ocho = 0;
        for (std::size_t j = 0; j < 8; ++j)
            ocho |= std::uint64_t{pixeles[i + j]} << (8 * j);
        suma = (suma ^ ocho) * 0x100000001b3ULL;
    }
    return suma;
}

} // namespace plataforma
