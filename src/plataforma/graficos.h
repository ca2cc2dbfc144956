// The classic 16-colour graphics interface, over a 640 x 480 framebuffer of
// palette indices. Coordinates and results are 16-bit, as the game expects.
#pragma once

#include <cstdint>

namespace plataforma {

// Driver code for initgraph: ask the library to detect the hardware.
constexpr int DETECT = 0;
// The only fill pattern the game uses.
constexpr int SOLID_FILL = 1;

// Result codes of initgraph, as graphresult reports them.
constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grInvalidMode = -10;
constexpr int grIOerror = -12;

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);

void cleardevice();
void setcolor(int color);
void setfillstyle(int pattern, int color);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void line(int x1, int y1, int x2, int y2);
void floodfill(int x, int y, int border);
void outtextxy(int x, int y, const char* textstring);

// Not part of the classic interface, but every test needs it.
int getpixel(int x, int y);

} // namespace plataforma
