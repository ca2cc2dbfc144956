// The game on the virtual machine, driven by a script.
#include <cstdio>
#include <optional>
#include <string_view>

#include "juego/procesos.h"
#include "plataforma/ajustes.h"
#include "plataforma/virtual/guion.h"
#include "programa/geometria.h"

namespace {

constexpr int ESTADO_DE_USO = 2;

int uso(const char* programa) {
    std::fprintf(stderr, "uso: %s [--formas[=si|no]] GUION\n", programa);
    return ESTADO_DE_USO;
}

} // namespace

int main(int argc, char* argv[]) {
    const char* programa = argc > 0 ? argv[0] : "colorines-guion";
    std::optional<bool> formas;
    const char* guion = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argumento = argv[i];
        if (argumento == "--formas") {
            formas = true;
        } else if (argumento.starts_with("--formas=")) {
            formas = plataforma::si_o_no(argumento.substr(9));
            if (!formas) return uso(programa);
        } else if (guion == nullptr && !argumento.starts_with("-")) {
            guion = argv[i];
        } else {
            return uso(programa);
        }
    }
    if (guion == nullptr) return uso(programa);
    return plataforma::ejecuta_fichero_de_guion(guion, principal, programa::tablero_del_juego(),
                                                formas);
}
