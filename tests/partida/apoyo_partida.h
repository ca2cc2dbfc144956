// Whole-program runs for the tests: the game under a script on the virtual
// machine, and reference pictures drawn with the game's own routines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "juego/juego.h"
#include "juego/procesos.h"
#include "juego/reloj.h"
#include "plataforma/graficos.h"
#include "plataforma/maquina.h"
#include "plataforma/tiempo.h"
#include "plataforma/virtual/guion.h"
#include "plataforma/virtual/maquina_virtual.h"

namespace partida {

using plataforma::Pixeles;

struct Corrida {
    int estado = 0;
    Pixeles pantalla{};
    std::vector<Pixeles> fotogramas;
    std::string consola;
    int contador_del_puntero = 0;
    std::size_t teclas_en_cola = 0;
};

constexpr int GUION_AGOTADO = plataforma::ESTADO_GUION_AGOTADO;

// Runs the game to the end of the script (or of the program) and keeps what
// the screen, the console and the driver were left showing. With
// guarda_fotogramas, every presented frame is kept too.
inline Corrida corre(const std::string& guion, bool guarda_fotogramas = false) {
    Corrida c;
    c.estado = plataforma::ejecuta_guion(
        plataforma::analiza_guion(guion), principal, false, [&](plataforma::MaquinaVirtual& m) {
            if (guarda_fotogramas) {
                m.pon_observador([&](const Pixeles& p, bool) { c.fotogramas.push_back(p); });
            }
        });
    c.pantalla = plataforma::pantalla().pixeles;
    auto& m = dynamic_cast<plataforma::MaquinaVirtual&>(plataforma::maquina());
    c.consola = m.consola();
    c.contador_del_puntero = plataforma::raton().contador();
    c.teclas_en_cola = plataforma::teclas().cuantas();
    m.pon_observador({});
    return c;
}

// A picture drawn on a fresh screen by the given routine.
inline Pixeles dibujo(const std::function<void()>& dibuja, std::int64_t inicio_s = 0) {
    plataforma::MaquinaVirtual::Configuracion cfg;
    cfg.inicio_s = inicio_s;
    plataforma::MaquinaVirtual::instala(cfg);
    int driver = plataforma::DETECCION_AUTOMATICA, modo = 0;
    plataforma::initgraph(&driver, &modo, "");
    dibuja();
    return plataforma::pantalla().pixeles;
}

inline const char* const PREGUNTA_INICIAL = "\xA8"
                                            "Desea hechar una partida?(S/N): ";
inline const char* const PREGUNTA_PERDIDA = "Ha perdido.\xA8"
                                            "Desea hechar otra partida?(S/N): ";
inline const char* const PREGUNTA_GANADA = "Ha ganado. \xA8"
                                           "Desea volver a jugar?(S/N)";
inline const char* const TEXTO_PAUSA = "Juego en pausa, pulse una tecla para continuar";

inline Pixeles texto_en_blanco(const char* texto) {
    return dibujo([texto] {
        plataforma::setcolor(15);
        plataforma::outtextxy(100, 200, texto);
    });
}

// The set-up screen of a new game dealt at this calendar time.
inline Pixeles pantalla_de_partida(std::int64_t inicio_s, int azar = -1) {
    return dibujo(
        [azar] {
            plataforma::fija_azar(azar);
            matriz_t m;
            inicializa_casillas(1, &m[0][0]);
            pinta_casillas(&m[0][0]);
            pinta_marco();
            pinta_bombas(10, 0);
            dibuja_corona(200, 50, 25);
            dibuja_aguja(200, 50, 25, 340, -10);
        },
        inicio_s);
}

struct Zona {
    int x0, y0, x1, y1;
};
constexpr Zona TABLERO{100, 100, 600, 400};
constexpr Zona CONTADOR{280, 30, 400, 70};
constexpr Zona ESFERA{170, 20, 230, 80};
constexpr Zona LINEA_DE_PAUSA{100, 450, 100 + 8 * 46, 457};

// Two screens, pixel for pixel, with a short account of where they differ.
inline ::testing::AssertionResult misma_imagen(const Pixeles& obtenida, const Pixeles& esperada) {
    int distintos = 0, primero = -1;
    for (std::size_t i = 0; i < obtenida.size(); ++i) {
        if (obtenida[i] == esperada[i]) continue;
        if (primero < 0) primero = static_cast<int>(i);
        ++distintos;
    }
    if (distintos == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << distintos << " pixels differ; the first at (" << primero % plataforma::ANCHO << ", "
           << primero / plataforma::ANCHO << "): " << int{obtenida[primero]} << " instead of "
           << int{esperada[primero]};
}

inline bool igual_en(const Pixeles& a, const Pixeles& b, Zona z) {
    for (int y = z.y0; y <= z.y1; ++y) {
        for (int x = z.x0; x <= z.x1; ++x) {
            if (a[y * plataforma::ANCHO + x] != b[y * plataforma::ANCHO + x]) return false;
        }
    }
    return true;
}

inline Pixeles contador(int n_bombas, int activado) {
    return dibujo([=] {
        pinta_bombas(static_cast<std::int16_t>(n_bombas), static_cast<std::int16_t>(activado));
    });
}

// The dial with its hand at this angle, as a game leaves it.
inline Pixeles esfera(float angulo) {
    return dibujo([angulo] {
        dibuja_corona(200, 50, 25);
        dibuja_aguja(200, 50, 25, angulo, -10);
    });
}

// The board as the screen shows it: the colour at the centre of every cell.
using Colores = std::array<std::array<int, FILAS>, COLUMNAS>;
inline Colores tablero_de(const Pixeles& p) {
    Colores c{};
    for (int i = 0; i < COLUMNAS; ++i) {
        for (int j = 0; j < FILAS; ++j)
            c[i][j] = p[(110 + 20 * j) * plataforma::ANCHO + 110 + 20 * i];
    }
    return c;
}

inline int casillas_llenas(const Colores& c) {
    int n = 0;
    for (const auto& columna : c) {
        for (const int color : columna)
            n += color != 0;
    }
    return n;
}

// Where to click for cell [i][j].
inline std::string clic_en(int i, int j) {
    return "clic " + std::to_string(100 + 20 * i + 10) + " " + std::to_string(100 + 20 * j + 10) +
           "\n";
}

} // namespace partida
