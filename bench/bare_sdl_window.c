/* The idle benchmark's reference: a bare SDL2 window that draws once and then waits for events. */
#include <SDL.h>
#include <stdio.h>
#include <string.h>

/* Usage: bare_sdl_window [--size WxH] [--accelerated]. Draws one frame, then blocks in SDL_WaitEvent
   until the window closes, as a game with nothing to do should. */
int main(int argc, char** argv) {
  int w = 540, h = 960, accelerated = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        fprintf(stderr, "bare_sdl_window: --size wants WxH\n");
        return 2;
      }
    } else if (strcmp(argv[i], "--accelerated") == 0) {
      accelerated = 1;
    } else {
      fprintf(stderr, "usage: bare_sdl_window [--size WxH] [--accelerated]\n");
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    return 1;
  }
  /* The same choice the game makes for its software window: plain memory shown as it is. */
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) : NULL;
  if (!renderer) {
    fprintf(stderr, "bare_sdl_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 20, 40, 80, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
