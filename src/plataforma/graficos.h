// The classic 16-colour graphics interface, over a 640 x 480 framebuffer of
// palette indices. Coordinates and results are 16-bit, as the game expects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace plataforma {

// Driver code for initgraph: ask for the display to be detected.
constexpr int DETECCION_AUTOMATICA = 0;
// The only fill pattern the game uses.
constexpr int RELLENO_SOLIDO = 1;

// Result codes of initgraph, as graphresult reports them.
constexpr int RESULTADO_CORRECTO = 0;
constexpr int SIN_PANTALLA = -2;
constexpr int FALTA_EL_CONTROLADOR = -3;
constexpr int CONTROLADOR_NO_VALIDO = -4;
constexpr int SIN_MEMORIA_PARA_EL_CONTROLADOR = -5;
constexpr int MODO_NO_VALIDO = -10;
constexpr int ERROR_DE_ENTRADA_SALIDA = -12;

void initgraph(int* controlador, int* modo, const char* ruta_del_controlador);
int graphresult();
const char* grapherrormsg(int codigo);

void cleardevice();
void setcolor(int color);
void setfillstyle(int estilo, int color);
void rectangle(int izquierda, int arriba, int derecha, int abajo);
void bar(int izquierda, int arriba, int derecha, int abajo);
void circle(int x, int y, int radio);
void line(int x1, int y1, int x2, int y2);
void floodfill(int x, int y, int borde);
void outtextxy(int x, int y, const char* texto);

// Not part of the classic interface, but every test needs it.
int getpixel(int x, int y);

// Not part of it either: the last text drawn at each place, for whoever
// reads the screen aloud, who tells it again from the picture while the
// picture shows it. A few places at most, the oldest written going first;
// the texts are cut at the room they have.
struct TextoEscrito {
    int x = 0, y = 0;
    std::uint8_t color = 0;
    std::array<char, 96> bytes{};
    // Which text this is, counted from the start: a text drawn again where
    // it is keeps its number.
    std::uint64_t numero = 0;
};
constexpr std::size_t LUGARES_DE_TEXTO = 16;
const std::array<TextoEscrito, LUGARES_DE_TEXTO>& textos_escritos();
// And whoever must know of a text the moment it is drawn (the page, of how
// a game went) is told of each, where, in which colour, in which bytes.
// None by default.
using LectorDeTextos = void (*)(int x, int y, int color, const char* texto);
void pon_lector_de_textos(LectorDeTextos lector);

} // namespace plataforma
