// Links every web library and touches each one; run under node it proves the prefix is whole.
// SDL_Init(0): the timer thread of a threaded build keeps node from exiting, video needs a page.
#include <cstdio>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>

int main() {
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::printf("init failed: %s\n", SDL_GetError());
        return 1;
    }
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* ttf = TTF_Linked_Version();
    const SDL_version* img = IMG_Linked_Version();
    const SDL_version* mix = Mix_Linked_Version();
    const int formats = IMG_Init(IMG_INIT_PNG);
    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1.0f;
    body->CreateFixture(&circle, 1.0f);
    for (int i = 0; i < 60; ++i) {
        world.Step(1.0f / 60.0f, 8, 3);
    }
    std::printf(
        "SDL %d.%d.%d, SDL_ttf %d.%d.%d, SDL_image %d.%d.%d (png %s), SDL_mixer %d.%d.%d, "
        "box2d fell %.2f\n",
        sdl.major, sdl.minor, sdl.patch, ttf->major, ttf->minor, ttf->patch, img->major, img->minor, img->patch,
        (formats & IMG_INIT_PNG) ? "yes" : "no", mix->major, mix->minor, mix->patch, -body->GetPosition().y);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
