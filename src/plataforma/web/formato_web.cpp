// The module's printf family without floating point. The game and the
// platform format only text and whole numbers, and musl's conversion of
// floating point numbers is some 4 KB of the module on its own; the build
// sends snprintf and vsnprintf here (the linker's --wrap), to the integer
// formatter emscripten's C library keeps beside the full one. A conversion
// of a floating point number would stop the program instead of printing.
#include <cstdarg>
#include <cstddef>

extern "C" {

int vsniprintf(char* destino, std::size_t tamano, const char* formato, std::va_list argumentos);

// The names are the linker's: --wrap=F sends every call of F to __wrap_F.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap_vsnprintf(char* destino, std::size_t tamano, const char* formato,
                     std::va_list argumentos) {
    return vsniprintf(destino, tamano, formato, argumentos);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap_snprintf(char* destino, std::size_t tamano, const char* formato, ...) {
    std::va_list argumentos;
    va_start(argumentos, formato);
    const int n = vsniprintf(destino, tamano, formato, argumentos);
    va_end(argumentos);
    return n;
}
}
