// Clock and pseudo-random numbers.
#pragma once

#include <cstdint>

namespace plataforma {

// Time of day, in the field order the game's records use.
struct time {
    std::uint8_t ti_min;
    std::uint8_t ti_hour;
    std::uint8_t ti_hund;
    std::uint8_t ti_sec;
};

void gettime(struct time* timep);

// Calendar time in seconds; stored through timer too when it is not null.
std::int32_t time(std::int32_t* timer);

// The generator: next = next * 1103515245 + 12345 over 32 bits;
// rand gives (next / 65536) % 32768.
constexpr int AZAR_MAXIMO = 32767;
void srand(unsigned seed);
int rand();

// For scripted runs: from now on rand returns this value every time
// (a negative value goes back to the generator).
void fija_azar(int valor);

} // namespace plataforma
