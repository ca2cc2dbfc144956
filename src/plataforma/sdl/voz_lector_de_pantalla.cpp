#include "voz_lector_de_pantalla.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace plataforma {

namespace {

// The D-Bus library's calls, as its headers declare them. Its error and
// iterator records are filled in by the library; they are given room enough
// here (both are a few words, fixed by its ABI).
struct Conexion;
struct Mensaje;
struct alignas(void*) Error {
    // cppcheck-suppress unusedStructMember ; the library writes it
    unsigned char bytes[64];
};
struct alignas(void*) Iterador {
    // cppcheck-suppress unusedStructMember ; the library writes it
    unsigned char bytes[128];
};
constexpr int BUS_DE_LA_SESION = 0;
constexpr int TIPO_NADA = '\0';
constexpr int TIPO_TEXTO = 's';
constexpr int TIPO_VARIANTE = 'v';
constexpr int TIPO_SI_O_NO = 'b';
constexpr int PLAZO_MS = 2000;

struct Llamadas {
    void (*inicia_error)(Error*);
    void (*libera_error)(Error*);
    Conexion* (*bus)(int, Error*);
    void (*no_salgas)(Conexion*, std::uint32_t);
    Mensaje* (*llamada)(const char*, const char*, const char*, const char*);
    std::uint32_t (*argumentos)(Mensaje*, int, ...);
    Mensaje* (*envia)(Conexion*, Mensaje*, int, Error*);
    std::uint32_t (*inicia_iterador)(Mensaje*, Iterador*);
    int (*tipo)(Iterador*);
    void (*entra)(Iterador*, Iterador*);
    void (*valor)(Iterador*, void*);
    void (*suelta_mensaje)(Mensaje*);
    void (*cierra)(Conexion*);
    void (*suelta_conexion)(Conexion*);
};

template <typename F> bool busca(void* biblioteca, const char* nombre, F& f) {
    f = reinterpret_cast<F>(dlsym(biblioteca, nombre));
    return f != nullptr;
}

bool carga(void* b, Llamadas& l) {
    return busca(b, "dbus_error_init", l.inicia_error) &&
           busca(b, "dbus_error_free", l.libera_error) && busca(b, "dbus_bus_get_private", l.bus) &&
           busca(b, "dbus_connection_set_exit_on_disconnect", l.no_salgas) &&
           busca(b, "dbus_message_new_method_call", l.llamada) &&
           busca(b, "dbus_message_append_args", l.argumentos) &&
           busca(b, "dbus_connection_send_with_reply_and_block", l.envia) &&
           busca(b, "dbus_message_iter_init", l.inicia_iterador) &&
           busca(b, "dbus_message_iter_get_arg_type", l.tipo) &&
           busca(b, "dbus_message_iter_recurse", l.entra) &&
           busca(b, "dbus_message_iter_get_basic", l.valor) &&
           busca(b, "dbus_message_unref", l.suelta_mensaje) &&
           busca(b, "dbus_connection_close", l.cierra) &&
           busca(b, "dbus_connection_unref", l.suelta_conexion);
}

// The property's value, read from a reply that holds one variant.
bool lee_si_o_no(const Llamadas& l, Mensaje* respuesta) {
    Iterador i{}, dentro{};
    if (l.inicia_iterador(respuesta, &i) == 0 || l.tipo(&i) != TIPO_VARIANTE) return false;
    l.entra(&i, &dentro);
    if (l.tipo(&dentro) != TIPO_SI_O_NO) return false;
    std::uint32_t valor = 0;
    l.valor(&dentro, &valor);
    return valor != 0;
}

bool pregunta(const Llamadas& l) {
    Error error{};
    l.inicia_error(&error);
    Conexion* c = l.bus(BUS_DE_LA_SESION, &error);
    bool si = false;
    if (c != nullptr) {
        // The library would otherwise end the program when the bus goes.
        l.no_salgas(c, 0);
        Mensaje* m =
            l.llamada("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get");
        const char* interfaz = "org.a11y.Status";
        const char* propiedad = "ScreenReaderEnabled";
        if (m != nullptr &&
            l.argumentos(m, TIPO_TEXTO, &interfaz, TIPO_TEXTO, &propiedad, TIPO_NADA) != 0) {
            if (Mensaje* r = l.envia(c, m, PLAZO_MS, &error)) {
                si = lee_si_o_no(l, r);
                l.suelta_mensaje(r);
            }
        }
        if (m != nullptr) l.suelta_mensaje(m);
        l.cierra(c);
        l.suelta_conexion(c);
    }
    l.libera_error(&error);
    return si;
}

} // namespace

struct PreguntaPorElLector::Estado {
    // -1 while asking, then 0 or 1.
    std::atomic<int> respuesta{-1};
};

PreguntaPorElLector::PreguntaPorElLector() : estado_(std::make_shared<Estado>()) {
    std::thread([e = estado_] {
        bool si = false;
        // Left loaded: the library keeps process-wide state (its locks,
        // the window's own bus connection where SDL made one) that does not
        // survive being unloaded.
        if (void* b = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL)) {
            Llamadas l{};
            if (carga(b, l)) si = pregunta(l);
        }
        e->respuesta.store(si ? 1 : 0);
    }).detach();
}

std::optional<bool> PreguntaPorElLector::respuesta() const {
    const int r = estado_->respuesta.load();
    if (r < 0) return std::nullopt;
    return r == 1;
}

} // namespace plataforma
