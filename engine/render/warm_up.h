#pragma once
// A software graphics driver (llvmpipe, and others that compile their shaders on first use)
// compiles the code for a kind of drawing the first time it is drawn: 3 to 13 ms for a plain
// fill or a text's plate, which would fall on whichever scene first shows one. Each kind the
// engine draws is drawn once when the window opens, before its first frame clears the back buffer.
#include <SDL2/SDL.h>

namespace rt {

void WarmUpDrawing(SDL_Renderer* renderer);

}  // namespace rt
