#include "terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <deque>
#include <string>

#include "../cp437.h"

namespace plataforma {

namespace {

// How long the rest of an escape sequence may take to arrive after its ESC;
// a lone ESC key is told apart by nothing following it.
constexpr int ESPERA_DE_SECUENCIA_MS = 30;

struct termios guardado;
volatile std::sig_atomic_t en_crudo = 0;
std::deque<int> pendientes;

// Signals that would end or stop the program while the terminal is raw, and
// would otherwise leave the shell without echo.
constexpr std::array<int, 5> SENALES = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
std::array<struct sigaction, SENALES.size()> anteriores;

void pon_en_crudo() {
    struct termios crudo = guardado;
    crudo.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // Enter as 13, and Ctrl+S / Ctrl+Q as keys rather than flow control.
    crudo.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
    crudo.c_cc[VMIN] = 1;
    crudo.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &crudo);
    en_crudo = 1;
}

std::size_t indice_de(int senal) {
    for (std::size_t i = 0; i < SENALES.size(); ++i) {
        if (SENALES[i] == senal) return i;
    }
    return 0;
}

// Only async-signal-safe calls here.
void al_recibir_senal(int senal) {
    const int error = errno;
    const bool estaba_en_crudo = en_crudo != 0;
    if (estaba_en_crudo) {
        tcsetattr(STDIN_FILENO, TCSANOW, &guardado);
        en_crudo = 0;
    }
    // Let the signal do what it would have done without us.
    struct sigaction propia;
    sigaction(senal, &anteriores[indice_de(senal)], &propia);
    // The signal is blocked while its handler runs; raised blocked, it would
    // come back to this handler once it returns.
    sigset_t esta;
    sigemptyset(&esta);
    sigaddset(&esta, senal);
    sigprocmask(SIG_UNBLOCK, &esta, nullptr);
    raise(senal);
    // Still running: the signal was caught or ignored, or a stop has ended.
    sigaction(senal, &propia, nullptr);
    if (estaba_en_crudo && senal == SIGTSTP) pon_en_crudo();
    errno = error;
}

void vigila_senales() {
    struct sigaction accion {};
    accion.sa_handler = al_recibir_senal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = 0;
    for (std::size_t i = 0; i < SENALES.size(); ++i)
        sigaction(SENALES[i], &accion, &anteriores[i]);
}

void deja_de_vigilar() {
    for (std::size_t i = 0; i < SENALES.size(); ++i)
        sigaction(SENALES[i], &anteriores[i], nullptr);
}

int lee_byte() {
    for (;;) {
        unsigned char b = 0;
        const ssize_t n = read(STDIN_FILENO, &b, 1);
        if (n == 1) return b;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

// The next byte if it arrives soon, or -1.
int lee_byte_si_llega() {
    struct pollfd p {
        STDIN_FILENO, POLLIN, 0
    };
    if (poll(&p, 1, ESPERA_DE_SECUENCIA_MS) <= 0) return -1;
    return lee_byte();
}

struct Secuencia {
    int clave;
    int scan;
};

// ESC [ n ~ : the number says the key.
constexpr Secuencia CON_TILDE[] = {
    {1, 71},  {7, 71},  {2, 82},  {3, 83},  {4, 79},   {8, 79},   {5, 73},
    {6, 81},  {11, 59}, {12, 60}, {13, 61}, {14, 62},  {15, 63},  {17, 64},
    {18, 65}, {19, 66}, {20, 67}, {21, 68}, {23, 133}, {24, 134},
};

// ESC [ X or ESC O X: the final byte says the key.
constexpr Secuencia CON_FINAL[] = {
    {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75}, {'H', 71},
    {'F', 79}, {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62},
};

template <std::size_t N> int busca(const Secuencia (&tabla)[N], int clave) {
    for (const Secuencia& s : tabla) {
        if (s.clave == clave) return s.scan;
    }
    return -1;
}

// The scan code of the sequence after ESC [ (its parameters and final byte),
// or -1 for a sequence the game has no key for.
int scan_de_csi() {
    int numero = 0;
    bool primer_parametro = true;
    for (int i = 0; i < 16; ++i) {
        const int b = lee_byte_si_llega();
        if (b < 0) return -1;
        if (b >= '0' && b <= '9') {
            if (primer_parametro) numero = numero * 10 + (b - '0');
        } else if (b == ';') {
            primer_parametro = false;
        } else if (b >= 0x40 && b <= 0x7E) {
            return b == '~' ? busca(CON_TILDE, numero) : busca(CON_FINAL, b);
        }
    }
    return -1;
}

// What follows an ESC: a lone ESC, a cursor or function key, or ESC and the
// key typed with Alt.
int tras_escape() {
    const int b = lee_byte_si_llega();
    if (b < 0) return 27;
    int scan = -1;
    if (b == '[') {
        scan = scan_de_csi();
    } else if (b == 'O') {
        scan = busca(CON_FINAL, lee_byte_si_llega());
    } else {
        pendientes.push_back(b);
        return 27;
    }
    if (scan < 0) return 27;
    pendientes.push_back(scan);
    return 0;
}

int bytes_que_siguen(int primero) {
    if ((primero & 0xE0) == 0xC0) return 1;
    if ((primero & 0xF0) == 0xE0) return 2;
    if ((primero & 0xF8) == 0xF0) return 3;
    return 0;
}

// A UTF-8 character: its code page 437 byte, or -1 when it has none.
int caracter_utf8(int primero) {
    std::string texto(1, static_cast<char>(primero));
    for (int i = bytes_que_siguen(primero); i > 0; --i) {
        const int b = lee_byte_si_llega();
        if (b < 0) break;
        texto.push_back(static_cast<char>(b));
    }
    for (char32_t c : decodifica_utf8(texto)) {
        if (auto b = a_cp437(c)) return *b;
    }
    return -1;
}

int tecla_cruda() {
    for (;;) {
        const int b = lee_byte();
        if (b < 0) return -1;
        if (b == 0x1B) return tras_escape();
        // Terminals send DEL for the Backspace key.
        if (b == 0x7F) return 8;
        if (b < 0x80) return b;
        const int c = caracter_utf8(b);
        if (c >= 0) return c;
        // A character with no byte to give: wait for the next key.
    }
}

} // namespace

int lee_tecla_de_terminal() {
    if (!pendientes.empty()) {
        const int c = pendientes.front();
        pendientes.pop_front();
        return c;
    }
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &guardado) != 0) return lee_byte();
    vigila_senales();
    pon_en_crudo();
    const int c = tecla_cruda();
    restaura_terminal();
    deja_de_vigilar();
    return c;
}

void restaura_terminal() {
    if (!en_crudo) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &guardado);
    en_crudo = 0;
}

} // namespace plataforma
