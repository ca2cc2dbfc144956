// The module's printf family, small. The game and the platform format only
// text and whole numbers, and musl's formatter, even the integer one
// emscripten's C library keeps beside the full one, is some 2 KB of the
// module compressed; the build sends snprintf and vsnprintf here (the
// linker's --wrap). It knows the flags '-' and '0', a width and a precision
// (given or '*'), the lengths h, l, ll, z and j, and d, i, u, x, X, c, s and
// %; any other conversion stops the program instead of printing.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Writes into the caller's buffer while there is room, and counts every
// character the whole text would take, as snprintf answers.
struct Salida {
    char* destino;
    std::size_t tamano;
    std::size_t escritos = 0;

    void pon(char c) {
        if (escritos + 1 < tamano) destino[escritos] = c;
        ++escritos;
    }
    void repite(char c, int veces) {
        for (; veces > 0; --veces)
            pon(c);
    }
};

struct Conversion {
    bool a_la_izquierda = false;
    bool con_ceros = false;
    int ancho = 0;
    int precision = -1;
};

// The text of a conversion, padded to its width.
void pon_campo(Salida& salida, const Conversion& c, const char* texto, int largo, char signo) {
    const int ocupa = largo + (signo ? 1 : 0);
    const int relleno = c.ancho > ocupa ? c.ancho - ocupa : 0;
    if (!c.a_la_izquierda && !c.con_ceros) salida.repite(' ', relleno);
    if (signo) salida.pon(signo);
    if (!c.a_la_izquierda && c.con_ceros) salida.repite('0', relleno);
    for (int i = 0; i < largo; ++i)
        salida.pon(texto[i]);
    if (c.a_la_izquierda) salida.repite(' ', relleno);
}

void pon_numero(Salida& salida, const Conversion& c, std::uintmax_t valor, unsigned base,
                bool mayusculas, char signo) {
    const char* cifras = mayusculas ? "0123456789ABCDEF" : "0123456789abcdef";
    char texto[24];
    int inicio = sizeof texto;
    do {
        texto[--inicio] = cifras[valor % base];
        valor /= base;
    } while (valor != 0);
    pon_campo(salida, c, texto + inicio, static_cast<int>(sizeof texto) - inicio, signo);
}

int lee_numero(const char*& f) {
    int n = 0;
    while (*f >= '0' && *f <= '9')
        n = n * 10 + (*f++ - '0');
    return n;
}

// One conversion, from just after its '%'.
void convierte(Salida& salida, const char*& f, std::va_list& argumentos) {
    Conversion c;
    for (;; ++f) {
        if (*f == '-')
            c.a_la_izquierda = true;
        else if (*f == '0')
            c.con_ceros = true;
        else
            break;
    }
    if (*f == '*') {
        ++f;
        c.ancho = va_arg(argumentos, int);
        if (c.ancho < 0) {
            c.a_la_izquierda = true;
            c.ancho = -c.ancho;
        }
    } else {
        c.ancho = lee_numero(f);
    }
    if (*f == '.') {
        ++f;
        if (*f == '*') {
            ++f;
            c.precision = va_arg(argumentos, int);
        } else {
            c.precision = lee_numero(f);
        }
    }
    int largos = 0; // 'l's; z and j are as wide as long long here
    for (;; ++f) {
        if (*f == 'h')
            continue;
        else if (*f == 'l')
            ++largos;
        else if (*f == 'z' || *f == 'j')
            largos = 2;
        else
            break;
    }
    const char conversion = *f++;
    switch (conversion) {
    case 'd':
    case 'i': {
        const long long v = largos >= 2 ? va_arg(argumentos, long long)
                            : largos    ? va_arg(argumentos, long)
                                        : va_arg(argumentos, int);
        const std::uintmax_t magnitud = v < 0 ? 0 - static_cast<std::uintmax_t>(v) : v;
        pon_numero(salida, c, magnitud, 10, false, v < 0 ? '-' : 0);
        return;
    }
    case 'u':
    case 'x':
    case 'X': {
        const std::uintmax_t v = largos >= 2 ? va_arg(argumentos, unsigned long long)
                                 : largos    ? va_arg(argumentos, unsigned long)
                                             : va_arg(argumentos, unsigned);
        pon_numero(salida, c, v, conversion == 'u' ? 10 : 16, conversion == 'X', 0);
        return;
    }
    case 'c': {
        const char letra = static_cast<char>(va_arg(argumentos, int));
        c.con_ceros = false;
        pon_campo(salida, c, &letra, 1, 0);
        return;
    }
    case 's': {
        const char* texto = va_arg(argumentos, const char*);
        if (!texto) texto = "(null)";
        int largo = 0;
        while (texto[largo] && (c.precision < 0 || largo < c.precision))
            ++largo;
        c.con_ceros = false;
        pon_campo(salida, c, texto, largo, 0);
        return;
    }
    case '%':
        salida.pon('%');
        return;
    default:
        std::abort();
    }
}

} // namespace

extern "C" {

// The names are the linker's: --wrap=F sends every call of F to __wrap_F.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap_vsnprintf(char* destino, std::size_t tamano, const char* formato,
                     std::va_list argumentos) {
    Salida salida{destino, tamano};
    std::va_list copia;
    va_copy(copia, argumentos);
    for (const char* f = formato; *f;) {
        if (*f == '%')
            convierte(salida, ++f, copia);
        else
            salida.pon(*f++);
    }
    va_end(copia);
    if (tamano > 0) destino[salida.escritos < tamano ? salida.escritos : tamano - 1] = '\0';
    return static_cast<int>(salida.escritos);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap_snprintf(char* destino, std::size_t tamano, const char* formato, ...) {
    std::va_list argumentos;
    va_start(argumentos, formato);
    const int n = __wrap_vsnprintf(destino, tamano, formato, argumentos);
    va_end(argumentos);
    return n;
}
}
