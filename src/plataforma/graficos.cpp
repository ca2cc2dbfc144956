#include "graficos.h"

#include "maquina.h"

namespace plataforma {

void reinicia_graficos() {}
void initgraph(int*, int*, const char*) {}
int graphresult() { return 0; }
const char* grapherrormsg(int) { return ""; }
void cleardevice() {}
void setcolor(int) {}
void setfillstyle(int, int) {}
void rectangle(int, int, int, int) {}
void bar(int, int, int, int) {}
void circle(int, int, int) {}
void line(int, int, int, int) {}
void floodfill(int, int, int) {}
void outtextxy(int, int, const char*) {}
int getpixel(int, int) { return 0; }

} // namespace plataforma
