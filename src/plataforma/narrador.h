// The game told aloud, for a player who cannot see the screen: what the
// picture shows, read from the presented pictures, the texts the graphics
// layer noted as it drew them, and the mouse driver, in short Spanish messages. It never
// looks inside the game; where the board and the dial lie comes from the
// program around the game. Every machine shares it: the window speaks the
// messages, the page hands them to a screen reader, the runner writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "encuadre.h"
#include "maquina.h"
#include "tablero.h"

namespace plataforma {

// The countdown dial: a face of one colour, and a hand on it, reaching no
// farther than radio from the centre, that turns clockwise a step at a time
// and points right (0 degrees) when the time is out.
struct Esfera {
    Punto centro;
    int radio = 0;
    std::uint8_t color_de_la_esfera = 0;
    int grados_por_paso = 0;
    int segundos_por_paso = 0;
};

// Where a game's picture holds what is told.
struct Escena {
    Tablero tablero;
    Esfera esfera;
};

struct Mensaje {
    // The machine's clock when it was told.
    std::int64_t us = 0;
    std::string texto;
    // The end of a game and bomb mode: what must interrupt.
    bool alerta = false;
    bool operator==(const Mensaje&) const = default;
};

// The board as a picture shows it: a palette colour per cell, 0 for empty,
// column by column.
struct Casillas {
    int columnas = 0, filas = 0;
    std::vector<std::uint8_t> colores;
    std::uint8_t en(Casilla c) const {
        return colores[static_cast<std::size_t>(c.columna * filas + c.fila)];
    }
    int llenas() const;
    // The cells of the same colour reached from c through its four sides,
    // c itself included; 0 for an empty cell.
    int grupo(Casilla c) const;
    bool operator==(const Casillas&) const = default;
};
Casillas lee_casillas(const Pixeles& pixeles, const Tablero& tablero);

// The seconds the dial shows are left, or nothing where no hand is seen.
std::optional<int> lee_segundos(const Pixeles& pixeles, const Esfera& esfera);

// A palette colour's name: azul, verde, rojo ...
const char* nombre_del_color(std::uint8_t color);

// «rojo, grupo de 5; columna 7, fila 4», «rojo, sola; ...», «vacía; ...».
std::string describe_casilla(const Casillas& casillas, Casilla c);

// The first cell after desde, in rows from the top and each row from the
// left, wrapping round, of a group of two or more other than desde's own;
// from off the board the search starts at the first cell.
std::optional<Casilla> siguiente_grupo(const Casillas& casillas, std::optional<Casilla> desde);

class Narrador final : public Testigo {
  public:
    using Oyente = std::function<void(const Mensaje&)>;
    // Installs itself as the machine's witness and the reader of texts
    // while it lives; one at a time.
    Narrador(const Escena& escena, Oyente oyente);
    ~Narrador() override;
    Narrador(const Narrador&) = delete;
    Narrador& operator=(const Narrador&) = delete;

    void presentado(const Pixeles& pixeles, std::int64_t us) override;
    void sondeado(std::int64_t us) override;

    // F8: the state again: the time left, the bombs left, the cells left and
    // what is under the pointer; at a prompt, the prompt.
    void cuenta_el_estado();
    // F9: the pointer's next place, where there is another group; otherwise
    // it says so. The caller moves the pointer, which is then told.
    std::optional<Punto> busca_el_siguiente_grupo();
    // Tells what is under the pointer now, as after a move (an arrow that
    // left the pointer where it was).
    void cuenta_el_puntero();

    // A first look, for a narrator that comes in while the program runs:
    // a game under way is told as one.
    void mira(const Pixeles& pixeles, std::int64_t us);

  private:
    struct Nota {
        Punto donde;
        std::uint8_t color = 0;
        std::string bytes;
        std::uint64_t numero = 0;
        bool visible = false;
        bool contada = false;
    };
    enum class Lugar { ninguno, casilla, contador };
    struct Sitio {
        Lugar lugar = Lugar::ninguno;
        Casilla casilla;
        bool operator==(const Sitio&) const = default;
    };
    struct Clic {
        // The mouse reads of the game when it was seen.
        std::int64_t lecturas = 0;
        int llenas_antes = 0;
    };

    void dice(std::string texto, bool alerta = false);
    void lee_lo_escrito();
    bool se_ve(const Nota& nota) const;
    bool en_el_contador(const Nota& nota) const;
    std::optional<int> bombas() const;
    void empieza_partida();
    void termina_partida();
    void lee_textos();
    void lee_el_contador();
    void lee_el_reloj();
    bool asentado() const;
    void resuelve_el_clic(bool ya);
    Sitio sitio_del_puntero() const;
    std::string describe(const Sitio& sitio) const;
    std::string describe_el_contador() const;

    Escena escena_;
    Oyente oyente_;
    // The picture being read, while it is: the narrator keeps what it read
    // of it, never the picture.
    const Pixeles* visto_ = nullptr;
    std::int64_t ahora_ = 0;
    bool vista_ = false;
    bool a_medias_ = false;
    std::vector<Nota> notas_;
    // The game under way, as the picture shows it.
    bool en_partida_ = false;
    Casillas casillas_;
    std::int64_t lecturas_al_cambiar_ = 0;
    std::optional<int> bombas_;
    std::uint8_t relleno_sin_bomba_ = 0;
    bool modo_bomba_ = false;
    int segundos_al_empezar_ = 0;
    std::optional<int> segundos_;
    int cuartos_contados_ = 0;
    std::optional<Clic> clic_;
    std::int64_t pulsaciones_ = 0;
    std::int64_t movimientos_ = 0;
    Sitio contado_;
};

// What the page says first while the keyboard pointer is off.
const char* aviso_del_teclado();

} // namespace plataforma
