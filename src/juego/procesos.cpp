#include "procesos.h"

#include <cstdint>
#include <cstdlib>

#include "colores.h"
#include "juego.h"
#include "plataforma/consola.h"
#include "plataforma/graficos.h"
#include "raton.h"
#include "reloj.h"

namespace {

using namespace colores;

// Key codes. Only upper-case letters act.
constexpr unsigned char TECLA_S = 83;
constexpr unsigned char TECLA_N = 78;
constexpr unsigned char TECLA_P = 80;
constexpr unsigned char TECLA_ESC = 27;
// What the pause leaves in tecla: a code that does nothing.
constexpr unsigned char TECLA_CERO = 48;

// Result codes of a game.
constexpr std::int16_t SIN_RESULTADO = 0;
constexpr std::int16_t PERDIDA = 1;
constexpr std::int16_t GANADA = 2;

// The dial sits left of the counter box; its hand steps back 10 degrees.
constexpr std::int16_t RELOJ_X = 200;
constexpr std::int16_t RELOJ_Y = 50;
constexpr std::int16_t RELOJ_RADIO = 25;
constexpr std::int16_t PASO_DE_AGUJA = -10;
constexpr float ANGULO_INICIAL = 340.0F;
constexpr std::int16_t BOMBAS_INICIALES = 10;

// "¿" is byte 168; the literals are split so that the hex escape ends there.
const char* const PREGUNTAS[] = {
    "\xA8"
    "Desea hechar una partida?(S/N): ",
    "Ha perdido.\xA8"
    "Desea hechar otra partida?(S/N): ",
    "Ha ganado. \xA8"
    "Desea volver a jugar?(S/N)",
};
const char* const TEXTO_PAUSA = "Juego en pausa, pulse una tecla para continuar";
const char* const TEXTO_SIN_RATON = "No se pudo inicializar el raton.";

bool sigue_la_partida(unsigned char tecla, std::int16_t fin) {
    return tecla != TECLA_ESC && fin == SIN_RESULTADO && tecla != TECLA_N;
}

void muestra_pregunta(std::int16_t fin) {
    oculta_raton();
    plataforma::cleardevice();
    plataforma::setcolor(BLANCO);
    plataforma::outtextxy(100, 200, PREGUNTAS[fin]);
}

[[noreturn]] void termina_sin_raton() {
    plataforma::clrscr();
    plataforma::setcolor(BLANCO);
    plataforma::outtextxy(100, 200, TEXTO_SIN_RATON);
    plataforma::getch();
    plataforma::exit(1);
}

// The pause waits for a key without taking it: that key then acts in the
// next pass as a key of its own. The pointer is left as it is.
void pausa(unsigned char& tecla) {
    plataforma::setcolor(ROJO);
    plataforma::outtextxy(100, 450, TEXTO_PAUSA);
    while (plataforma::kbhit() == 0) {
    }
    tecla = TECLA_CERO;
    plataforma::setcolor(NEGRO);
    plataforma::outtextxy(100, 450, TEXTO_PAUSA);
}

// Readings are plain seconds of the minute, so a step is due five seconds
// after the last one, or at second 0 when the last one came after second 55.
bool toca_paso(float t1, float t2) {
    return std::abs(static_cast<int>(t2 - t1)) > 4;
}

void paso_de_cuenta_atras(float& tiempo, float& t3, std::int16_t& fin, float& t1, float& t2) {
    oculta_raton();
    tiempo = tiempo - 10.0F;
    if (!(t3 > 10.0F)) {
        t3 = 0.0F;
        fin = PERDIDA;
    }
    t3 = t3 - 10.0F;
    dibuja_aguja(RELOJ_X, RELOJ_Y, RELOJ_RADIO, tiempo, PASO_DE_AGUJA);
    visualiza_raton();
    t1 = static_cast<float>(recoge_tiempo());
    t2 = t1;
}

void repinta_tablero(matriz_t& matriz) {
    oculta_raton();
    pinta_casillas(&matriz[0][0]);
    visualiza_raton();
}

// Columns close only when nothing fell in this pass: the closing step takes
// an empty bottom cell for an empty column, which holds only then.
void asienta_tablero(matriz_t& matriz) {
    if (ajusta_filas(&matriz[0][0]) != 0 || ajusta_columnas(&matriz[0][0]) != 0)
        repinta_tablero(matriz);
}

bool en_el_tablero(std::int16_t x, std::int16_t y) {
    return x >= 100 && x <= 599 && y >= 100 && y <= 399;
}

bool en_el_contador(std::int16_t x, std::int16_t y) {
    return x >= 280 && x <= 400 && y >= 30 && y <= 70;
}

void pulsa_casilla(matriz_t& matriz, std::int16_t& x, std::int16_t& y, std::int16_t& n_bombas,
                   std::int16_t& b_activada) {
    x = static_cast<std::int16_t>(x / 20 - 5);
    y = static_cast<std::int16_t>(y / 20 - 5);
    estructura* casilla = &matriz[x][y];
    if (b_activada == 1) {
        if (elimina_con_bomba(casilla) != 0) {
            oculta_raton();
            pinta_casillas(&matriz[0][0]);
            b_activada = 0;
            n_bombas = static_cast<std::int16_t>(n_bombas - 1);
            pinta_bombas(n_bombas, 0);
            visualiza_raton();
        }
    } else if (elimina_casillas(x, y, casilla) != 0) {
        repinta_tablero(matriz);
    }
}

void pulsa_contador(std::int16_t n_bombas, std::int16_t& b_activada) {
    b_activada = b_activada == 1 ? 0 : 1;
    oculta_raton();
    pinta_bombas(n_bombas, b_activada);
    visualiza_raton();
}

void atiende_clic(matriz_t& matriz, std::int16_t& x, std::int16_t& y, std::int16_t& n_bombas,
                  std::int16_t& b_activada) {
    if (en_el_tablero(x, y)) {
        pulsa_casilla(matriz, x, y, n_bombas, b_activada);
    } else if (en_el_contador(x, y) && n_bombas > 0) {
        pulsa_contador(n_bombas, b_activada);
    }
}

} // namespace

void principal() {
    unsigned char tecla = 0;
    std::int16_t fin = SIN_RESULTADO;
    float tiempo = ANGULO_INICIAL;
    float t3 = ANGULO_INICIAL;
    float t1 = 0.0F;
    float t2 = 0.0F;
    std::int16_t n_bombas = BOMBAS_INICIALES;
    std::int16_t b_activada = 0;
    matriz_t matriz;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t boton1 = 0;
    std::int16_t boton2 = 0;
    // A button already held when the first game starts counts only after it
    // has been released.
    std::int16_t soltado = 0;

    if (inicia_modo_grafico() == 0) plataforma::exit(1);
    // The reset comes after the screen is open, so positions are its pixels.
    if (inicializa_raton() == 0) termina_sin_raton();

    while (tecla != TECLA_N && tecla != TECLA_ESC) {
        muestra_pregunta(fin);
        tecla = static_cast<unsigned char>(plataforma::getch());
        if (tecla == TECLA_S) {
            fin = SIN_RESULTADO;
            tiempo = ANGULO_INICIAL;
            t3 = ANGULO_INICIAL;
            b_activada = 0;
            n_bombas = BOMBAS_INICIALES;
            plataforma::cleardevice();
            oculta_raton();
            inicializa_casillas(1, &matriz[0][0]);
            pinta_casillas(&matriz[0][0]);
            pinta_marco();
            pinta_bombas(n_bombas, b_activada);
            dibuja_corona(RELOJ_X, RELOJ_Y, RELOJ_RADIO);
            dibuja_aguja(RELOJ_X, RELOJ_Y, RELOJ_RADIO, tiempo, PASO_DE_AGUJA);
            visualiza_raton();
            t1 = static_cast<float>(recoge_tiempo());

            while (sigue_la_partida(tecla, fin)) {
                if (plataforma::kbhit() != 0)
                    tecla = static_cast<unsigned char>(plataforma::getch());
                if (tecla == TECLA_P) pausa(tecla);
                t2 = static_cast<float>(recoge_tiempo());
                if (ha_ganado(&matriz[0][0]) != 0) fin = GANADA;
                if (toca_paso(t1, t2)) paso_de_cuenta_atras(tiempo, t3, fin, t1, t2);
                visualiza_raton();
                lee_raton(&x, &y, &boton1, &boton2);
                asienta_tablero(matriz);
                if (boton1 != 0 && soltado == 1) {
                    soltado = 0;
                    atiende_clic(matriz, x, y, n_bombas, b_activada);
                } else if (boton1 == 0) {
                    soltado = 1;
                }
            }
        } else if (tecla == TECLA_N) {
            plataforma::exit(1);
        }
    }
}
