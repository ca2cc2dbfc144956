// The page's narrator: what is told goes to the page, which hands it to a
// screen reader through its live regions. It comes and goes with the
// settings; while it is off nothing of it runs.
#pragma once

#include "../narrador.h"

namespace plataforma {

// Where the game's picture holds what is told; the settings then say
// whether it is on.
void instala_voz_web(const Escena& escena);
// The settings changed (or were first read): the narrator on or off, and
// the keyboard pointer, which it tells of.
void ajusta_voz_web(bool voz, bool teclado);
// An arrow the keyboard pointer took without moving, at an edge: what is
// there, again.
void cuenta_el_puntero_web();

} // namespace plataforma
