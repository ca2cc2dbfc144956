// Plays N quick games on the virtual machine and reports the peak memory of
// the process, so that a run of 10 and a run of 1000 can be compared.
//
//   muchas_partidas N
//
// Most games are dealt in one colour and won with one click; every 20th is
// lost by waiting out the countdown after spending three bombs. All of them
// in one run of the program, as a player's long evening would be.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "juego/procesos.h"
#include "plataforma/tiempo.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace {

using plataforma::BOTON_IZQUIERDO;
using plataforma::MaquinaVirtual;
using plataforma::MICROSEGUNDOS;

struct Fallo {
    int partida;
};

struct Paso {
    enum class Tipo { tecla, clic, espera } tipo;
    int a = 0, b = 0;
};

bool en_una_pregunta() {
    const auto& p = plataforma::pantalla().pixeles;
    // The bar left of the board belongs to the game screen; the prompt's
    // text starts at (100, 200).
    bool con_texto = false;
    for (int x = 100; x < 108 && !con_texto; ++x) {
        for (int y = 200; y < 208; ++y)
            con_texto = con_texto || p[y * plataforma::ANCHO + x] != 0;
    }
    return p[95 * plataforma::ANCHO + 60] == 0 && con_texto;
}

class Partidas {
  public:
    explicit Partidas(int total) : total_(total) {}

    int jugadas() const { return jugadas_; }

    void juega() {
        MaquinaVirtual& m = MaquinaVirtual::instala();
        m.pon_director([this, &m](MaquinaVirtual&) { return dirige(m); });
        plataforma::fija_azar(0);
        try {
            principal();
        } catch (const plataforma::FinDelPrograma& fin) {
            if (fin.estado != 0 || jugadas_ != total_) throw Fallo{jugadas_};
        }
        m.pon_director({});
    }

  private:
    bool dirige(MaquinaVirtual& m) {
        if (soltar_) {
            m.suelta(BOTON_IZQUIERDO);
            soltar_ = false;
        }
        if (pasos_.empty()) prepara_partida();
        const Paso p = pasos_.front();
        pasos_.pop_front();
        switch (p.tipo) {
        case Paso::Tipo::tecla:
            m.teclea(static_cast<std::uint8_t>(p.a));
            m.concede(MICROSEGUNDOS / 10);
            break;
        case Paso::Tipo::clic: {
            m.mueve_raton(p.a, p.b);
            m.pulsa(BOTON_IZQUIERDO);
            soltar_ = true;
            const std::int64_t lecturas = plataforma::raton().lecturas();
            m.concede(MICROSEGUNDOS, [lecturas] {
                return plataforma::raton().lecturas() > lecturas &&
                       !plataforma::raton().hay_cambios();
            });
            break;
        }
        case Paso::Tipo::espera:
            m.concede(static_cast<std::int64_t>(p.a) * MICROSEGUNDOS / 10);
            break;
        }
        return true;
    }

    void prepara_partida() {
        // Every game but the first starts at the prompt the last one left.
        if (jugadas_ > 0 && !en_una_pregunta()) throw Fallo{jugadas_};
        if (jugadas_ == total_) {
            pasos_.push_back({Paso::Tipo::tecla, 27});
            return;
        }
        pasos_.push_back({Paso::Tipo::tecla, 'S'});
        if (jugadas_ % 20 == 0) {
            for (int i = 0; i < 3; ++i) {
                pasos_.push_back({Paso::Tipo::clic, 340, 50});
                pasos_.push_back({Paso::Tipo::clic, 110 + 20 * i, 110});
                pasos_.push_back({Paso::Tipo::espera, 5});
            }
            pasos_.push_back({Paso::Tipo::espera, 1720});
        } else {
            pasos_.push_back({Paso::Tipo::clic, 110, 110});
            pasos_.push_back({Paso::Tipo::espera, 5});
        }
        ++jugadas_;
    }

    int total_;
    int jugadas_ = 0;
    bool soltar_ = false;
    std::deque<Paso> pasos_;
};

} // namespace

// Resident memory of the process's own (heap, stack, static data written
// to), as the kernel counts it now; -1 where it does not say.
long memoria_anonima_kb() {
    std::FILE* estado = std::fopen("/proc/self/status", "r");
    if (estado == nullptr) return -1;
    char linea[256];
    long kb = -1;
    while (std::fgets(linea, sizeof linea, estado) != nullptr) {
        if (std::sscanf(linea, "RssAnon: %ld kB", &kb) == 1) break;
    }
    std::fclose(estado);
    return kb;
}

int main(int argc, char* argv[]) {
    if (argc != 2 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "uso: %s PARTIDAS\n", argv[0]);
        return 2;
    }
    Partidas partidas(std::atoi(argv[1]));
    try {
        partidas.juega();
    } catch (const Fallo& f) {
        std::fprintf(stderr, "FAIL: game %d did not end at a prompt, or the program ended early\n",
                     f.partida);
        return 1;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    std::printf("%d games: peak RSS %ld kB, anonymous %ld kB\n", partidas.jugadas(), uso.ru_maxrss,
                memoria_anonima_kb());
    return 0;
}
