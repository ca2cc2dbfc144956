// A long random session: the game played with random keys, pointer moves,
// clicks, held buttons and pauses on the virtual machine, every presented
// picture checked by what it shows. When the program ends, it starts again
// on a fresh machine and the count goes on.
//
//   aguante PASADAS SEMILLA
//
// PASADAS counts passes of the play loop (reads of the mouse). A fault
// prints what was wrong, the seed and where, saves the picture as
// aguante_fallo.png, and gives status 1. The same seed replays the same run.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

#include "juego/procesos.h"
#include "plataforma/tiempo.h"
#include "plataforma/virtual/maquina_virtual.h"
#include "plataforma/virtual/png.h"
#include "revisor.h"

namespace {

using aguante::Partida;
using plataforma::BOTON_DERECHO;
using plataforma::BOTON_IZQUIERDO;
using plataforma::MaquinaVirtual;
using plataforma::MICROSEGUNDOS;
using plataforma::Pixeles;

constexpr std::uint8_t TECLA_S = 83;
constexpr std::uint8_t TECLA_N = 78;
constexpr std::uint8_t TECLA_P = 80;
constexpr std::uint8_t TECLA_ESC = 27;
constexpr int COLORES_QUE_SE_CUENTAN[] = {1, 2, 4, 5, 14};

struct Fallo {
    std::string que;
};

struct Cuentas {
    std::int64_t pasadas = 0;
    std::int64_t fotogramas = 0;
    std::int64_t programas = 0;
    std::int64_t partidas = 0;
    std::int64_t ganadas = 0;
    std::int64_t perdidas = 0;
    std::int64_t abandonadas = 0;
    std::int64_t pausas = 0;
    std::int64_t bombas = 0;
    std::int64_t teclas = 0;
    std::int64_t perdidas_en_cola = 0;
};

std::string describe(const Partida& p) {
    std::string d = "hand step " + std::to_string(p.paso) + ", " + std::to_string(p.bombas) +
                    (p.activada ? " bombs armed" : " bombs") + ", cells";
    for (const int c : COLORES_QUE_SE_CUENTAN)
        d += " " + std::to_string(c) + ":" + std::to_string(p.casillas[c]);
    return d;
}

// Anything that went up since the last picture of the same game.
bool crece(const Partida& ahora, const Partida& antes) {
    for (const int c : COLORES_QUE_SE_CUENTAN) {
        if (ahora.casillas[c] > antes.casillas[c]) return true;
    }
    return ahora.bombas > antes.bombas || ahora.paso < antes.paso;
}

// One run of the program, from a fresh machine to its end: plays it and
// checks every picture it presents.
class Jugador {
  public:
    Jugador(const aguante::Revisor& revisor, std::mt19937_64& azar, Cuentas& cuentas,
            std::int64_t objetivo)
        : revisor_(revisor), azar_(azar), cuentas_(cuentas), objetivo_(objetivo) {}

    // Gives false when the run stopped because enough passes were played.
    bool juega() {
        MaquinaVirtual::Configuracion cfg;
        cfg.inicio_s = 1'600'000'000 + entre(0, 100'000'000);
        MaquinaVirtual& m = MaquinaVirtual::instala(cfg);
        m_ = &m;
        m.pon_director([this](MaquinaVirtual&) { return dirige(); });
        m.pon_observador([this](const Pixeles& p, bool puntero) { observa(p, puntero); });
        ++cuentas_.programas;
        bool sigue = true;
        try {
            principal();
            m.termina(0);
        } catch (const plataforma::FinDelPrograma& fin) {
            termina(fin.estado);
        } catch (const plataforma::FinDelGuion&) {
            sigue = false;
        }
        cuentas_.pasadas += plataforma::raton().lecturas();
        m.pon_director({});
        m.pon_observador({});
        return sigue;
    }

  private:
    int entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar_); }
    bool una_de(int n) { return entre(1, n) == 1; }

    std::int64_t pasadas() const { return cuentas_.pasadas + plataforma::raton().lecturas(); }

    // ----- input ---------------------------------------------------------

    bool dirige() {
        if (pasadas() >= objetivo_) return false;
        if (soltar_tras_lectura_) {
            m_->suelta(BOTON_IZQUIERDO);
            soltar_tras_lectura_ = false;
        }
        if (sujeto_ > 0 && --sujeto_ == 0) m_->suelta(BOTON_IZQUIERDO);
        const int accion = entre(1, 100);
        if (accion <= 25) {
            mueve();
        } else if (accion <= 45) {
            return clic();
        } else if (accion <= 48) {
            sujeta();
        } else if (accion <= 51) {
            rafaga_de_botones();
        } else if (accion <= 70) {
            teclea();
        } else {
            // Nothing but time.
        }
        m_->concede(duracion());
        return true;
    }

    std::int64_t duracion() {
        const int d = entre(1, 100);
        if (d <= 40) return entre(0, 2'000);
        if (d <= 85) return entre(2'000, 50'000);
        if (d <= 98) return entre(50'000, 1'000'000);
        return entre(1'000'000, 8'000'000);
    }

    void mueve() {
        const int donde = entre(1, 100);
        if (donde <= 60) {
            m_->mueve_raton(entre(95, 605), entre(95, 405));
        } else if (donde <= 75) {
            m_->mueve_raton(entre(275, 405), entre(25, 75));
        } else {
            m_->mueve_raton(entre(-100, 740), entre(-100, 580));
        }
    }

    // Released once the game has read the press, as a player's click would be.
    bool clic() {
        mueve();
        if (una_de(10)) {
            m_->pulsa(BOTON_DERECHO);
            m_->suelta(BOTON_DERECHO);
        }
        m_->pulsa(BOTON_IZQUIERDO);
        soltar_tras_lectura_ = true;
        const std::int64_t lecturas = plataforma::raton().lecturas();
        m_->concede(MICROSEGUNDOS, [lecturas] {
            return plataforma::raton().lecturas() > lecturas && !plataforma::raton().hay_cambios();
        });
        return true;
    }

    // The button stays down for a few more turns, the pointer moving.
    void sujeta() {
        m_->pulsa(BOTON_IZQUIERDO);
        sujeto_ = entre(1, 20);
    }

    // More changes than the driver keeps between two reads.
    void rafaga_de_botones() {
        const int n = entre(1, 24);
        for (int i = 0; i < n; ++i) {
            if (una_de(2)) mueve();
            const std::uint16_t boton = una_de(4) ? BOTON_DERECHO : BOTON_IZQUIERDO;
            if ((plataforma::raton().actual().botones & boton) != 0) {
                m_->suelta(boton);
            } else {
                m_->pulsa(boton);
            }
        }
    }

    void teclea() {
        const int n = una_de(20) ? entre(2, 80) : 1;
        for (int i = 0; i < n; ++i)
            teclea_una();
    }

    void teclea_una() {
        if (en_pregunta_ && !azar_elegido_) {
            // Some games are dealt in one colour, so that one click wins them.
            plataforma::fija_azar(una_de(3) ? entre(0, plataforma::AZAR_MAXIMO) : -1);
            azar_elegido_ = true;
        }
        const int k = entre(1, 1000);
        if (k <= 1) return pon(TECLA_ESC);
        if (k <= 2) return pon(TECLA_N);
        if (k <= 300) return pon(TECLA_S);
        if (k <= 400) return pon(TECLA_P);
        if (k <= 500) return pon_extendida();
        const int codigo = entre(1, 255);
        if (codigo != TECLA_ESC && codigo != TECLA_N) pon(static_cast<std::uint8_t>(codigo));
    }

    void pon(std::uint8_t codigo) {
        const std::size_t antes = plataforma::teclas().cuantas();
        m_->teclea(codigo);
        ++cuentas_.teclas;
        if (plataforma::teclas().cuantas() == antes) {
            ++cuentas_.perdidas_en_cola;
            return;
        }
        en_cola_.push_back(codigo);
    }

    void pon_extendida() {
        static constexpr std::uint8_t SCANS[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83,  59,
                                                 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134};
        const std::uint8_t scan = SCANS[entre(0, std::size(SCANS) - 1)];
        const std::size_t antes = plataforma::teclas().cuantas();
        m_->teclea_extendida(scan);
        ++cuentas_.teclas;
        if (plataforma::teclas().cuantas() == antes) {
            ++cuentas_.perdidas_en_cola;
            return;
        }
        en_cola_.push_back(0);
        en_cola_.push_back(scan);
    }

    // The codes the game has taken since the last look, in order.
    void cuenta_tomadas() {
        while (en_cola_.size() > plataforma::teclas().cuantas()) {
            const std::uint8_t codigo = en_cola_.front();
            en_cola_.pop_front();
            ultima_tomada_ = codigo;
            if (codigo == TECLA_S) ++s_tomadas_;
            if (codigo == TECLA_P) ++p_tomadas_;
        }
    }

    // ----- checks --------------------------------------------------------

    [[noreturn]] void falla(const std::string& que, const Pixeles& p) const {
        plataforma::guarda_png("aguante_fallo.png", p);
        throw Fallo{que + " (program run " + std::to_string(cuentas_.programas) + ", game " +
                    std::to_string(cuentas_.partidas) + ", pass " + std::to_string(pasadas()) +
                    ", frame " + std::to_string(cuentas_.fotogramas) + ")"};
    }

    void observa(const Pixeles& p, bool puntero) {
        ++cuentas_.fotogramas;
        cuenta_tomadas();
        aguante::Lectura l;
        const std::string error = revisor_.lee(p, l);
        if (!error.empty()) falla(error, p);
        if (l.es_partida) {
            observa_partida(l.partida, puntero, p);
        } else {
            observa_pregunta(l.pregunta, puntero, p);
        }
        primer_fotograma_ = false;
    }

    void observa_pregunta(int pregunta, bool puntero, const Pixeles& p) {
        if (puntero) falla("the pointer shown at a prompt", p);
        if (pregunta < 0 && !primer_fotograma_) falla("a blank screen after the first", p);
        if (pregunta == 0 && partidas_jugadas_ > 0) falla("the first prompt after a game", p);
        if (pregunta > 0 && partidas_jugadas_ == 0) {
            // With input waiting, a whole game can run between two frames.
            if (s_tomadas_ == 0) falla("a result before any game", p);
            s_tomadas_ = 0;
            ++partidas_jugadas_;
            ++cuentas_.partidas;
            en_partida_ = true;
        }
        if (en_partida_) {
            (pregunta == 2 ? cuentas_.ganadas : cuentas_.perdidas)++;
        }
        en_partida_ = false;
        p_tomadas_ = 0;
        if (!en_pregunta_) azar_elegido_ = false;
        en_pregunta_ = true;
    }

    void observa_partida(const Partida& l, bool puntero, const Pixeles& p) {
        en_pregunta_ = false;
        // A game dealt in one colour after another such game looks the same;
        // only the pointer, hidden again by the prompt, tells them apart.
        const bool otra = !en_partida_ || crece(l, anterior_) ||
                          (!puntero && puntero_visto_ && s_tomadas_ > 0 && l.paso == 0);
        if (otra) {
            // Only an S taken at a prompt deals a game, and a new game starts
            // from the hand at 340 degrees. Its first picture may already show
            // clicks and bombs: with input waiting, passes run without waiting
            // for the next frame.
            const char* que = en_partida_ ? "the board, counter or hand went up during a game"
                                          : "a new game not at 340 degrees";
            if (s_tomadas_ == 0) falla(en_partida_ ? que : "a game screen with no S taken", p);
            if (l.paso != 0)
                falla(std::string(que) + ": " + describe(l) + "; before, " + describe(anterior_),
                      p);
            s_tomadas_ = 0;
            en_partida_ = true;
            puntero_visto_ = false;
            ++partidas_jugadas_;
            ++cuentas_.partidas;
            anterior_ = Partida{};
        } else {
            cuentas_.bombas += anterior_.bombas - l.bombas;
        }
        if (l.activada && l.bombas == 0) falla("bomb mode armed with no bombs left", p);
        if (l.en_pausa && !anterior_.en_pausa) ++cuentas_.pausas;
        if (l.en_pausa && p_tomadas_ == 0 && !anterior_.en_pausa)
            falla("the pause text with no P taken", p);
        p_tomadas_ = 0;
        // Every drawing is made between a hide and a show, with no poll in
        // between: once the pointer is back, no presented picture lacks it.
        if (puntero) {
            puntero_visto_ = true;
        } else if (puntero_visto_) {
            falla("the pointer hidden in a picture of a running game", p);
        }
        anterior_ = l;
    }

    void termina(int estado) {
        cuenta_tomadas();
        const auto& ultimo = m_->presentado();
        if (ultima_tomada_ != TECLA_ESC && ultima_tomada_ != TECLA_N)
            falla("the program ended with status " + std::to_string(estado) + " after the key " +
                      std::to_string(ultima_tomada_),
                  ultimo);
        if (estado != 0 && !(estado == 1 && ultima_tomada_ == TECLA_N))
            falla("the program ended with status " + std::to_string(estado), ultimo);
        if (en_partida_) ++cuentas_.abandonadas;
    }

    const aguante::Revisor& revisor_;
    std::mt19937_64& azar_;
    Cuentas& cuentas_;
    std::int64_t objetivo_;
    MaquinaVirtual* m_ = nullptr;

    bool soltar_tras_lectura_ = false;
    int sujeto_ = 0;
    bool azar_elegido_ = false;
    // Codes queued and not yet taken, oldest first.
    std::deque<std::uint8_t> en_cola_;
    std::uint8_t ultima_tomada_ = 0;
    int s_tomadas_ = 0;
    int p_tomadas_ = 0;

    bool primer_fotograma_ = true;
    bool en_pregunta_ = false;
    bool en_partida_ = false;
    bool puntero_visto_ = false;
    int partidas_jugadas_ = 0;
    Partida anterior_;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s PASADAS SEMILLA\n", argv[0]);
        return 2;
    }
    const std::int64_t objetivo = std::atoll(argv[1]);
    const unsigned long long semilla = std::strtoull(argv[2], nullptr, 10);
    const auto comienzo = std::chrono::steady_clock::now();
    const aguante::Revisor revisor;
    std::mt19937_64 azar(semilla);
    Cuentas c;
    try {
        while (Jugador(revisor, azar, c, objetivo).juega()) {
        }
    } catch (const Fallo& f) {
        std::fprintf(stderr, "FAIL, seed %llu: %s\n", semilla, f.que.c_str());
        return 1;
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - comienzo).count();
    std::printf("%lld passes, %lld frames checked, %lld program runs, %lld games "
                "(%lld won, %lld lost, %lld left), %lld pauses, %lld bombs, %lld keys "
                "(%lld dropped by a full queue); seed %llu, %.1f s, peak RSS %ld kB\n",
                static_cast<long long>(c.pasadas), static_cast<long long>(c.fotogramas),
                static_cast<long long>(c.programas), static_cast<long long>(c.partidas),
                static_cast<long long>(c.ganadas), static_cast<long long>(c.perdidas),
                static_cast<long long>(c.abandonadas), static_cast<long long>(c.pausas),
                static_cast<long long>(c.bombas), static_cast<long long>(c.teclas),
                static_cast<long long>(c.perdidas_en_cola), semilla, segundos, uso.ru_maxrss);
    return 0;
}
