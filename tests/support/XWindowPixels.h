// What the X server holds for an SDL window, read over SDL's own connection (Xlib stays out of the tests).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// The window's pixels as the server shows them, 0x00RRGGBB, rows from the top; read after every
// request SDL's connection sent so far. Empty when the window is not on an X11 display.
std::vector<std::uint32_t> xWindowPixels(SDL_Window* window, int& width, int& height);
// The number of the last request SDL's connection to the X server knows the server to have
// handled; it moves only when the connection waits for or reads something the server sent.
// 0 when the window is not on an X11 display.
unsigned long xRequestsKnownHandled(SDL_Window* window);
