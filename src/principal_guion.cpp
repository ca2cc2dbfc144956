// The game on the virtual machine, driven by a script.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "juego/procesos.h"
#include "plataforma/ajustes.h"
#include "plataforma/narrador.h"
#include "plataforma/virtual/guion.h"
#include "programa/geometria.h"

namespace {

constexpr int ESTADO_DE_USO = 2;

int uso(const char* programa) {
    std::fprintf(stderr, "uso: %s [--formas[=si|no]] [--narracion[=FICHERO]] GUION\n", programa);
    return ESTADO_DE_USO;
}

// A file of the narration stays below the folder the runner works in: a
// relative path that never climbs out of it.
bool ruta_permitida(std::string_view ruta) {
    if (ruta.empty() || ruta.front() == '/') return false;
    std::size_t inicio = 0;
    while (inicio <= ruta.size()) {
        std::size_t fin = ruta.find('/', inicio);
        if (fin == std::string_view::npos) fin = ruta.size();
        if (ruta.substr(inicio, fin - inicio) == "..") return false;
        inicio = fin + 1;
    }
    return true;
}

struct CierraFichero {
    void operator()(std::FILE* f) const {
        if (f != nullptr && f != stdout) std::fclose(f);
    }
};

// One line a message: the machine's clock in seconds, to the millisecond,
// and the text.
void escribe_mensaje(std::FILE* salida, const plataforma::Mensaje& m) {
    std::fprintf(salida, "%lld.%03lld %s\n", static_cast<long long>(m.us / 1'000'000),
                 static_cast<long long>(m.us / 1'000 % 1'000), m.texto.c_str());
    std::fflush(salida);
}

} // namespace

int main(int argc, char* argv[]) {
    const char* programa = argc > 0 ? argv[0] : "colorines-guion";
    std::optional<bool> formas;
    const char* guion = nullptr;
    std::optional<std::string_view> narracion;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        if (argumento == "--formas") {
            formas = true;
        } else if (argumento.starts_with("--formas=")) {
            formas = plataforma::si_o_no(argumento.substr(9));
            if (!formas) return uso(programa);
        } else if (argumento == "--narracion") {
            narracion = "";
        } else if (argumento.starts_with("--narracion=")) {
            narracion = argumento.substr(12);
            if (!ruta_permitida(*narracion)) {
                std::fprintf(stderr, "%s: la narracion va a un fichero de esta carpeta\n",
                             programa);
                return ESTADO_DE_USO;
            }
        } else if (guion == nullptr && !argumento.starts_with("-")) {
            guion = argv[i];
        } else {
            return uso(programa);
        }
    }
    if (guion == nullptr) return uso(programa);
    std::unique_ptr<std::FILE, CierraFichero> salida;
    std::unique_ptr<plataforma::Narrador> narrador;
    if (narracion) {
        salida.reset(narracion->empty() ? stdout
                                        : std::fopen(std::string(*narracion).c_str(), "w"));
        if (!salida) {
            std::fprintf(stderr, "%s: no se pudo escribir la narracion\n", programa);
            return ESTADO_DE_USO;
        }
        narrador = std::make_unique<plataforma::Narrador>(
            programa::escena_del_juego(),
            [f = salida.get()](const plataforma::Mensaje& m) { escribe_mensaje(f, m); });
    }
    return plataforma::ejecuta_fichero_de_guion(guion, principal, programa::tablero_del_juego(),
                                                formas);
}
