// Console routines of the run-time library: keyboard queue and text output.
#pragma once

namespace plataforma {

// Non-zero when a key code is waiting. Takes nothing.
int kbhit();
// Waits for a key code and takes it: one byte, 0 then the scan code for keys
// without a character.
int getch();
// Clears the text screen; with the graphics screen open, the graphics screen.
void clrscr();
// Formatted text on the console (standard output before the graphics screen
// is open).
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with the given status. Never returns.
[[noreturn]] void exit(int status);

} // namespace plataforma
