// What a presented picture of the game may show, read from the picture
// alone: the game keeps its state to itself, so the screen is the only
// witness a long random run has.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plataforma/maquina.h"

namespace aguante {

using plataforma::Pixeles;

// A rectangle of the screen, bounds included.
struct Zona {
    int x0, y0, x1, y1;
    bool contiene(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

constexpr Zona TABLERO{100, 100, 600, 400};
constexpr Zona CONTADOR{280, 30, 400, 70};
constexpr Zona ESFERA{170, 20, 230, 80};
constexpr Zona LINEA_DE_PAUSA{100, 450, 100 + 8 * 46 - 1, 457};

// The colours a cell may hold; 0 is an empty cell.
constexpr std::array<int, 6> COLORES_DE_CASILLA{0, 1, 2, 4, 5, 14};
// The hand starts at 340 degrees and takes 34 steps of 10 down to 0.
constexpr int PASOS_DE_AGUJA = 34;

// What a game screen shows.
struct Partida {
    std::array<int, 16> casillas{}; // cells of each colour
    int bombas = 0;
    bool activada = false;
    int paso = 0; // hand steps taken: 0 at 340 degrees, 34 at 0
    bool en_pausa = false;
};

struct Lectura {
    bool es_partida = false;
    int pregunta = -1; // a prompt screen: which prompt, -1 for a blank screen
    Partida partida;
};

class Revisor {
  public:
    // Draws the reference pictures with the game's own routines; this
    // installs a virtual machine of its own, so build it before the run.
    Revisor();

    // Reads the picture; gives what is wrong with it, or an empty text.
    std::string lee(const Pixeles& p, Lectura& l) const;

  private:
    struct Recorte {
        Zona zona;
        std::vector<std::uint8_t> pixeles;
    };
    static Recorte recorta(const Pixeles& p, Zona z);
    static bool coincide(const Pixeles& p, const Recorte& r);
    // The first of the cut-outs that the picture shows, starting with the
    // one it showed last; -1 when none.
    static int busca(const Pixeles& p, const std::vector<Recorte>& recortes, int& ultimo);

    std::string lee_partida(const Pixeles& p, Partida& l) const;
    std::string lee_tablero(const Pixeles& p, Partida& l) const;
    std::string lee_pregunta(const Pixeles& p, int& pregunta) const;

    // The frame on black: every pixel outside the board, the counter box,
    // the dial and the pause line must show exactly this.
    Pixeles marco_{};
    // For each row, the spans [x0, x1] that belong to none of those four.
    std::vector<std::vector<std::array<int, 2>>> tramos_fijos_;
    // Box i is the counter showing i / 2 bombs, armed when i is odd.
    std::vector<Recorte> contadores_;
    // Dial i has taken i steps.
    std::vector<Recorte> esferas_;
    Recorte pausa_;
    Recorte sin_pausa_;
    // The three prompts and the black screen, whole.
    std::vector<Pixeles> preguntas_;
    mutable int ultimo_contador_ = 0;
    mutable int ultima_esfera_ = 0;
    mutable int ultima_pregunta_ = 0;
};

} // namespace aguante
