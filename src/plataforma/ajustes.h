// The player's settings: shapes on the cells, the keyboard as a pointer, the
// picture's size mode. Off and automatic unless asked for; the keys F2, F3
// and F4 change them while the game runs, and the window keeps them in a
// small text file, one "key value" a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encuadre.h"

namespace plataforma {

struct Ajustes {
    bool formas = false;
    bool teclado = false;
    ModoDeEscala escala = ModoDeEscala::automatico;
    // The window's voice, where the player has said: left unsaid, the
    // desktop's screen reader decides.
    std::optional<bool> voz;
    bool operator==(const Ajustes&) const = default;
};

std::string_view nombre_del_modo(ModoDeEscala modo);
std::optional<ModoDeEscala> modo_de_nombre(std::string_view nombre);
// "si" or "no".
std::optional<bool> si_o_no(std::string_view texto);

// What a settings text says: the settings, and the lines it could not read
// (their numbers from 1, and their text).
struct LecturaDeAjustes {
    Ajustes ajustes;
    struct LineaMala {
        int numero = 0;
        std::string texto;
    };
    std::vector<LineaMala> malas;
};
// Lines "formas si|no", "teclado si|no", "escala auto|entera|llena",
// "voz si|no"; blank
// lines and lines starting with '#' are allowed, and a key given twice takes
// its last value. A bad line is left out and the others still count. A
// UTF-8 byte-order mark before the first line, which some editors write, is
// not part of it.
LecturaDeAjustes lee_ajustes(std::string_view texto, Ajustes partida = {});
// The whole state, one line a key, in that order; voz only where said.
std::string escribe_ajustes(const Ajustes& ajustes);

// The keys the machines take for the settings, before the game's key queue;
// each changes one setting, the one of the same name.
// The voice is the window's alone (F7).
enum class AtajoDeAjustes { formas, teclado, escala, voz };
// Every setting, in the file's order.
inline constexpr AtajoDeAjustes TODOS_LOS_AJUSTES[] = {
    AtajoDeAjustes::formas, AtajoDeAjustes::teclado, AtajoDeAjustes::escala, AtajoDeAjustes::voz};
// The setting's key in the file.
std::string_view clave_del_ajuste(AtajoDeAjustes ajuste);
// The text with one setting's line saying its value in ajustes (a voice
// left unsaid changes nothing), every other
// byte as it was: the last line of that key (the one that counts, or a bad
// one after it) is replaced, else the line is added at the end. Lines the
// reader does not know, of a later version or the player's, are kept.
std::string cambia_ajuste(std::string_view texto, const Ajustes& ajustes, AtajoDeAjustes ajuste);
// The key's F number (2, 3, 4) as its atajo.
std::optional<AtajoDeAjustes> atajo_de_tecla_f(int numero);
// F2 and F3 switch, F4 steps to the next size mode, from llena back to auto;
// the voice switches from what was said, off where nothing was.
Ajustes aplica_atajo(Ajustes ajustes, AtajoDeAjustes atajo);

} // namespace plataforma
