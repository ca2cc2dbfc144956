// The game on the virtual machine, driven by a script.
#include <cstdio>

#include "juego/procesos.h"
#include "plataforma/virtual/guion.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s GUION\n", argv[0]);
        return 2;
    }
    return plataforma::ejecuta_fichero_de_guion(argv[1], principal);
}
