// The floor the game's start-up is measured against: a program that only
// starts SDL the way the game does and exits. `sdl_floor` starts SDL with no
// subsystem (as a headless run does); `sdl_floor --window W H` opens a window,
// makes a renderer with the game's flags and fallback, clears it and presents
// one frame.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

int main(int argc, char** argv) {
    if (SDL_Init(0) != 0) return 1;
    if (argc >= 4 && std::strcmp(argv[1], "--window") == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
            return 1;
        }
        SDL_Window* window =
            SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::atoi(argv[2]),
                             std::atoi(argv[3]), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return 1;
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return 1;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return 0;
}
