// The classic 16-colour graphics interface, over a 640 x 480 framebuffer of
// palette indices. Coordinates and results are 16-bit, as the game expects.
#pragma once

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

// Not part of it either: whoever reads the screen aloud is told of every text
// as it is drawn, where, in which colour and in which bytes, so that it can
// tell the text again from the picture while the picture shows it. None by
// default.
using LectorDeTextos = void (*)(int x, int y, int color, const char* texto);
void pon_lector_de_textos(LectorDeTextos lector);

} // namespace plataforma
