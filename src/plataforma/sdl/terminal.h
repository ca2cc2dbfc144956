// The console of the real machine before its window opens: the terminal the
// program was started from, or whatever its standard input is.
#pragma once

namespace plataforma {

// One key, without echo and without waiting for a line end; keys without a
// character come as 0 and, at the next call, their scan code. When standard
// input is not a terminal, one byte. -1 at end of input, at once.
int lee_tecla_de_terminal();

// Puts the terminal back as it was before a key was read; harmless when it
// already is.
void restaura_terminal();

} // namespace plataforma
