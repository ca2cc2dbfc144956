#include "grabadora.h"

#include <cinttypes>
#include <cstdio>
#include <unistd.h>

#include "decimal.h"

namespace plataforma {

namespace {

struct Grabacion {
    std::unique_ptr<SalidaDeGrabacion> salida;
    bool fallida = false;
    // Lines of the poll under way, written together once it ends.
    std::string pendiente;
    // The poll whose "sondeo" line was written last.
    std::int64_t sondeo_escrito = 0;
    // The machine's set-up lines may still be written until the first order.
    bool ordenes_escritas = false;
    std::int64_t inicio_us = 0;
    // What a replay has been told so far.
    DriverRaton::Lectura raton_grabado{};
    std::int64_t segundo_grabado = 0;
    // What the poll under way found waiting when it began.
    std::size_t teclas_al_empezar = 0;
    std::size_t cambios_al_empezar = 0;
    // Whether the player saw the shapes, as last written.
    bool formas_grabadas = false;
    // The picture's checksum the recording last gave (or had at its start).
    std::uint64_t suma_grabada = 0;
};

// A replay checks the picture at most this often, so that a damaged
// recording is told near where it goes astray, for a line every second
// of play at most.
constexpr std::int64_t SONDEOS_ENTRE_SUMAS = 60;

Grabacion& grabacion() {
    static Grabacion g;
    return g;
}

bool activa() {
    const auto& g = grabacion();
    return g.salida != nullptr && !g.fallida;
}

void vacia() {
    auto& g = grabacion();
    if (g.pendiente.empty() || !activa()) return;
    if (!g.salida->escribe(g.pendiente)) g.fallida = true;
    g.pendiente.clear();
}

std::string en_segundos(std::int64_t us);

// Before the first order: a session that meets input or its end with its
// screen still shut, before any poll, runs on a machine without a display.
void escribe_el_principio_de_las_ordenes() {
    auto& g = grabacion();
    g.ordenes_escritas = true;
    if (!pantalla().abierta && sondeos() == 0) g.pendiente += "sin_pantalla\n";
    // The calendar stands still between the readings written from here on.
    g.pendiente += "reloj " + en_segundos(g.inicio_us) + "\n";
}

// One line at the poll under way (or, before the first, at the start).
void anota(const std::string& linea) {
    auto& g = grabacion();
    if (!g.ordenes_escritas) escribe_el_principio_de_las_ordenes();
    const std::int64_t n = sondeos();
    if (n != g.sondeo_escrito) {
        g.pendiente += "sondeo " + decimal(n) + "\n";
        g.sondeo_escrito = n;
    }
    g.pendiente += linea;
    g.pendiente += '\n';
}

std::string en_segundos(std::int64_t us) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%" PRId64 ".%06" PRId64, us / MICROSEGUNDOS,
                  us % MICROSEGUNDOS);
    return texto;
}

std::string hexadecimal(std::uint64_t n) {
    char texto[20];
    std::snprintf(texto, sizeof texto, "%016" PRIx64, n);
    return texto;
}

// Before the poll's inputs, at a poll the replay also reaches with the very
// same picture. A comment to readers that do not check.
void anota_la_suma_si_toca() {
    auto& g = grabacion();
    if (sondeos() % SONDEOS_ENTRE_SUMAS != 0) return;
    const std::uint64_t suma = suma_de_pixeles(pantalla().pixeles);
    if (suma == g.suma_grabada) return;
    anota("#suma " + hexadecimal(suma));
    g.suma_grabada = suma;
}

void anota_las_formas_si_cambian() {
    auto& g = grabacion();
    const bool formas = maquina().muestra_formas();
    if (formas == g.formas_grabadas) return;
    anota(formas ? "formas si" : "formas no");
    g.formas_grabadas = formas;
}

std::string linea_de_tecla(std::uint8_t codigo) {
    // '#' would start a comment; space and control codes would not read back.
    if (codigo > ' ' && codigo < 127 && codigo != '#') {
        return std::string("tecla ") + static_cast<char>(codigo);
    }
    return "codigo " + decimal(codigo);
}

void anota_posicion(const DriverRaton::Lectura& l) {
    auto& g = grabacion();
    if (l.x == g.raton_grabado.x && l.y == g.raton_grabado.y) return;
    anota("raton " + decimal(l.x) + " " + decimal(l.y));
    g.raton_grabado.x = l.x;
    g.raton_grabado.y = l.y;
}

void anota_botones(std::uint16_t botones) {
    struct Boton {
        std::uint16_t bit;
        const char* nombre;
    };
    static constexpr Boton BOTONES[] = {
        {BOTON_IZQUIERDO, ""}, {BOTON_DERECHO, " derecho"}, {BOTON_CENTRAL, " central"}};
    auto& g = grabacion();
    for (const Boton& b : BOTONES) {
        const bool antes = (g.raton_grabado.botones & b.bit) != 0;
        const bool ahora = (botones & b.bit) != 0;
        if (antes != ahora) anota(std::string(ahora ? "pulsa" : "suelta") + b.nombre);
    }
    g.raton_grabado.botones = botones;
}

void escribe_el_final(const std::string& como_termino) {
    auto& g = grabacion();
    if (g.salida == nullptr) return;
    // Switched in the very events that ended the session.
    if (activa()) anota_las_formas_si_cambian();
    anota(como_termino);
    // The runner shows what the window showed last, and a file that reaches
    // "fin" is known to be whole.
    g.pendiente += "captura final.png\nfin\n";
    vacia();
    if (g.fallida) {
        // One write of one string, not a stream's format: the same line on
        // stderr, and the module in the page carries no stream machinery.
        const std::string aviso =
            "colorines: la grabación se detuvo: " + g.salida->motivo_del_fallo() + "\n";
        [[maybe_unused]] const auto escritos = ::write(STDERR_FILENO, aviso.data(), aviso.size());
    }
    g.salida.reset();
}

} // namespace

void empieza_grabacion(std::unique_ptr<SalidaDeGrabacion> salida, std::string_view version) {
    auto& g = grabacion();
    g = Grabacion{};
    g.salida = std::move(salida);
    Maquina& m = maquina();
    const std::int64_t ahora = m.calendario_us();
    g.segundo_grabado = ahora / MICROSEGUNDOS;
    g.raton_grabado = raton().actual();
    g.pendiente = std::string(MARCA_DE_GRABACION) + " " + std::string(version) + "\n";
    g.pendiente += "# Repítala con: colorines-guion FICHERO\n";
    g.pendiente += "inicio " + en_segundos(ahora) + "\n";
    g.pendiente += "huso " + decimal(m.desfase_local_s()) + "\n";
    g.formas_grabadas = m.muestra_formas();
    if (g.formas_grabadas) g.pendiente += "formas\n";
    g.suma_grabada = suma_de_pixeles(pantalla().pixeles);
    g.inicio_us = ahora;
    vacia();
}

bool grabando() {
    return activa();
}

void graba_antes_del_sondeo() {
    if (!activa()) return;
    auto& g = grabacion();
    g.teclas_al_empezar = teclas().cuantas();
    g.cambios_al_empezar = raton().pendientes();
    anota_la_suma_si_toca();
}

void graba_tras_el_sondeo(Sondeo que, bool retenida) {
    if (!activa()) return;
    auto& g = grabacion();
    // Nothing is taken out during a poll: what lies past the counts it began
    // with came in during it.
    const ColaTeclas& t = teclas();
    for (std::size_t i = g.teclas_al_empezar; i < t.cuantas(); ++i)
        anota(linea_de_tecla(t.en(i)));
    const DriverRaton& r = raton();
    for (std::size_t i = g.cambios_al_empezar; i < r.pendientes(); ++i) {
        const DriverRaton::Lectura cambio = r.pendiente(i);
        anota_posicion(cambio);
        anota_botones(cambio.botones);
    }
    // Changes a full queue did not keep still change the state.
    if (r.actual().botones != g.raton_grabado.botones) anota_botones(r.actual().botones);
    // The game sees the pointer only when it reads the driver.
    if (que == Sondeo::raton) anota_posicion(r.actual());
    if (retenida) anota("retiene");
    anota_las_formas_si_cambian();
    vacia();
}

void graba_lectura_del_reloj(std::int64_t calendario_us) {
    if (!activa()) return;
    auto& g = grabacion();
    const std::int64_t segundo = calendario_us / MICROSEGUNDOS;
    if (segundo == g.segundo_grabado) return;
    g.segundo_grabado = segundo;
    anota("reloj " + en_segundos(calendario_us) + " " + decimal(lecturas_del_reloj()));
    vacia();
}

void graba_tecla_de_consola(int tecla) {
    if (!activa()) return;
    // The end of the console's input reads as a key 0.
    anota("codigo " + decimal(tecla < 0 ? 0 : tecla));
    vacia();
}

void graba_fin_del_programa(int estado) {
    escribe_el_final("termina " + decimal(estado));
}

void graba_cierre() {
    escribe_el_final("cierra");
}

} // namespace plataforma

namespace plataforma {

void abandona_grabacion() {
    grabacion() = Grabacion{};
}

} // namespace plataforma
