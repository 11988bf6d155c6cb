// Developer tool: rasterises SVG sprites the way the game does (SDL2_image) and writes PNG contact sheets.
// usage: svg_preview OUT.png SCALE FILE.svg [FILE.svg ...]   (SCALE 1 = 100 px per world unit)
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Lays the images out in a single row, in argument order. Returns 2 on too few arguments, 1 when
// an image fails to load or the sheet fails to save; a failed load ends the run before any sheet
// is written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT.png SCALE FILE.svg [FILE.svg ...]\n", argv[0]);
        return 2;
    }
    const float scale = static_cast<float>(std::atof(argv[2]));
    std::vector<SDL_Surface*> images;
    // Starts with the left margin; each image then adds its width and a 20 px gap, so widths 100
    // and 50 give 20 + 120 + 70 = 210.
    int totalW = 20, maxH = 0;
    for (int i = 3; i < argc; ++i) {
        SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
        if (!rw) { std::fprintf(stderr, "%s: %s\n", argv[i], SDL_GetError()); return 1; }
        // Size 0 x 0 asks for the SVG's own size, which the scaled size is worked out from.
        SDL_Surface* probe = IMG_LoadSizedSVG_RW(rw, 0, 0);
        SDL_RWclose(rw);
        if (!probe) { std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError()); return 1; }
        int w = static_cast<int>(probe->w * scale), h = static_cast<int>(probe->h * scale);
        SDL_FreeSurface(probe);
        // Read again from the start and rasterised at the target size, since stretching the
        // probe's pixels would blur the edges.
        rw = SDL_RWFromFile(argv[i], "rb");
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (!s) { std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError()); return 1; }
        images.push_back(s);
        totalW += s->w + 20;
        if (s->h > maxH) maxH = s->h;
    }
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, totalW, maxH + 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 200, 230, 255, 255));
    int x = 20;
    for (SDL_Surface* s : images) {
        SDL_Rect dst{x, 20, s->w, s->h};
        SDL_BlitSurface(s, nullptr, sheet, &dst);
        x += s->w + 20;
        SDL_FreeSurface(s);
    }
    int rc = IMG_SavePNG(sheet, argv[1]) == 0 ? 0 : 1;
    SDL_FreeSurface(sheet);
    return rc;
}
