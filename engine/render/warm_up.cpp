#include "engine/render/warm_up.h"

#include <cmath>

namespace rt {

void WarmUpDrawing(SDL_Renderer* renderer) {
    if (!renderer) return;
    // A texture made as the pictures and texts are: from a surface, blended, filtered.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    const SDL_Rect box{0, 0, 4, 4};
    const SDL_FRect to{0.5f, 0.5f, 3, 3};
    const SDL_Color tint{59, 42, 32, 128};
    const SDL_Vertex quad[4] = {
        {{0, 0}, tint, {0, 0}}, {{4, 0}, tint, {1, 0}}, {{4, 4}, tint, {1, 1}}, {{0, 4}, tint, {0, 1}}};
    const int quadIdx[6] = {0, 1, 2, 0, 2, 3};
    // A text's plate: a rounded rectangle as a fan of triangles.
    constexpr int kFan = 28;
    SDL_Vertex fan[kFan];
    int fanIdx[(kFan - 2) * 3];
    for (int i = 0; i < kFan; ++i) {
        float a = i * 6.2831853f / kFan;
        fan[i] = {{2 + 2 * std::cos(a), 2 + std::sin(a)}, tint, {0, 0}};
    }
    for (int i = 1; i + 1 < kFan; ++i) {
        fanIdx[(i - 1) * 3] = 0;
        fanIdx[(i - 1) * 3 + 1] = i;
        fanIdx[(i - 1) * 3 + 2] = i + 1;
    }
    // Plain fills: the cut-out bands (no blending), rectangles, shapes and plates (blended).
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 128);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer, &box);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer, &box);
    SDL_RenderGeometry(renderer, nullptr, quad, 4, quadIdx, 6);
    SDL_RenderGeometry(renderer, nullptr, fan, kFan, fanIdx, (kFan - 2) * 3);
    // Pictures: copied, turned and mirrored, tinted, as triangles.
    if (t) {
        SDL_SetTextureAlphaMod(t, 128);
        SDL_RenderCopyF(renderer, t, nullptr, &to);
        SDL_RenderCopyExF(renderer, t, nullptr, &to, 30, nullptr, SDL_FLIP_HORIZONTAL);
        SDL_RenderGeometry(renderer, t, quad, 4, quadIdx, 6);
    }
    // The driver compiles as the drawing reaches it; the first frame clears what was drawn.
    SDL_RenderFlush(renderer);
    if (t) SDL_DestroyTexture(t);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

}  // namespace rt
