#include "voz_servicio.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace plataforma {

namespace {

// The client library's calls, as its header declares them; its types stay
// opaque, its enumerations are the numbers it defines.
struct Conexion;
constexpr int MODO_SENCILLO = 0;
constexpr int PRIORIDAD_MENSAJE = 2;
constexpr int PRIORIDAD_TEXTO = 3;
using Abre = Conexion* (*)(const char*, const char*, const char*, int);
using Cierra = void (*)(Conexion*);
using Dice = int (*)(Conexion*, int, const char*);
using PonIdioma = int (*)(Conexion*, const char*);

constexpr const char* BIBLIOTECA = "libspeechd.so.2";
constexpr auto PLAZO = std::chrono::seconds(3);
// What waits while the service is being reached: the last few messages,
// the newest being what the player wants to hear.
constexpr std::size_t EN_ESPERA_COMO_MUCHO = 8;

struct Biblioteca {
    void* manejador = nullptr;
    Cierra cierra = nullptr;
    Dice dice = nullptr;
};

void suelta(Biblioteca& b, Conexion* c) {
    if (c != nullptr && b.cierra != nullptr) b.cierra(c);
    if (b.manejador != nullptr) dlclose(b.manejador);
    b = {};
}

} // namespace

struct VozDelServicio::Estado {
    std::mutex cerrojo;
    std::condition_variable aviso;
    std::deque<std::pair<std::string, bool>> cola;
    bool fin = false;
    bool conectada = false;
    bool fallida = false;
    bool conectando = true;
    const char* motivo = nullptr;
    // cppcheck-suppress unusedStructMember ; read by the speaking thread
    Biblioteca biblioteca;
    Conexion* conexion = nullptr;
};

namespace {

using Estado = VozDelServicio::Estado;

// Loads the library and opens a connection: this may wait on a service that
// never answers, so it runs on a thread that nobody waits for.
void conecta(const std::shared_ptr<Estado>& e) {
    Biblioteca b;
    Conexion* c = nullptr;
    const char* motivo = nullptr;
    b.manejador = dlopen(BIBLIOTECA, RTLD_NOW | RTLD_LOCAL);
    if (b.manejador == nullptr) {
        motivo = "falta la biblioteca libspeechd (paquete libspeechd2)";
    } else {
        const auto abre = reinterpret_cast<Abre>(dlsym(b.manejador, "spd_open"));
        const auto idioma = reinterpret_cast<PonIdioma>(dlsym(b.manejador, "spd_set_language"));
        b.cierra = reinterpret_cast<Cierra>(dlsym(b.manejador, "spd_close"));
        b.dice = reinterpret_cast<Dice>(dlsym(b.manejador, "spd_say"));
        if (abre == nullptr || idioma == nullptr || b.cierra == nullptr || b.dice == nullptr) {
            motivo = "la biblioteca libspeechd no es la esperada";
        } else if ((c = abre("colorines", "narrador", nullptr, MODO_SENCILLO)) == nullptr) {
            motivo = "el servicio de voz (speech-dispatcher) no responde";
        } else {
            idioma(c, "es");
        }
    }
    std::lock_guard<std::mutex> l(e->cerrojo);
    e->conectando = false;
    if (motivo != nullptr || e->fin) {
        suelta(b, c);
        e->fallida = motivo != nullptr;
        e->motivo = motivo;
    } else {
        e->biblioteca = b;
        e->conexion = c;
        e->conectada = true;
    }
    e->aviso.notify_all();
}

void habla(const std::shared_ptr<Estado>& e) {
    std::unique_lock<std::mutex> l(e->cerrojo);
    const bool a_tiempo = e->aviso.wait_for(l, PLAZO, [&] { return !e->conectando || e->fin; });
    if (!e->fin && !e->conectada) {
        std::fprintf(stderr, "colorines: sin voz: %s\n",
                     a_tiempo && e->motivo != nullptr
                         ? e->motivo
                         : "el servicio de voz (speech-dispatcher) no responde");
    }
    for (;;) {
        e->aviso.wait(l, [&] { return e->fin || (e->conectada && !e->cola.empty()); });
        if (e->fin) break;
        auto [texto, urgente] = std::move(e->cola.front());
        e->cola.pop_front();
        Conexion* c = e->conexion;
        const Dice dice = e->biblioteca.dice;
        l.unlock();
        dice(c, urgente ? PRIORIDAD_MENSAJE : PRIORIDAD_TEXTO, texto.c_str());
        l.lock();
    }
    // A connection still being made is let go by its own thread.
    if (e->conectada) suelta(e->biblioteca, e->conexion);
    e->conexion = nullptr;
    e->conectada = false;
}

} // namespace

VozDelServicio::VozDelServicio() : estado_(std::make_shared<Estado>()) {
    std::thread([e = estado_] { conecta(e); }).detach();
    std::thread([e = estado_] { habla(e); }).detach();
}

VozDelServicio::~VozDelServicio() {
    std::lock_guard<std::mutex> l(estado_->cerrojo);
    estado_->fin = true;
    estado_->cola.clear();
    estado_->aviso.notify_all();
}

void VozDelServicio::di(const std::string& texto, bool urgente) {
    std::lock_guard<std::mutex> l(estado_->cerrojo);
    if (estado_->fallida) return;
    if (estado_->cola.size() == EN_ESPERA_COMO_MUCHO) estado_->cola.pop_front();
    estado_->cola.emplace_back(texto, urgente);
    estado_->aviso.notify_all();
}

} // namespace plataforma
