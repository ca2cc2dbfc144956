// The game: start-up, the prompt loop and the play loop.
#pragma once

// Runs the whole program on the installed machine. Ends through
// plataforma::exit when a way out has its own status; returns when the
// prompt loop ends.
void principal();
