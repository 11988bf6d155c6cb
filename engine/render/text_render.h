#pragma once
// Text pictures made with SDL2_ttf in the Andika font: a fill colour over an outline, wrapped
// and aligned, rendered at the pixel size they are shown at and kept while they are in use.
#include <string>
#include <vector>

#include "engine/scene/math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace rt {

enum class TextAlign { Left, Center, Right };
// "left", "center" (or "centre"), "right"; false for anything else.
bool ParseTextAlign(const std::string& name, TextAlign& out);
// Throws ContentError for the field "alignment" when the name is not an alignment.
void CheckTextAlign(const std::string& name);

struct TextStyle {
    float pixelSize = 64;  // em size in screen pixels
    Color color;           // fill (its alpha is applied when drawing)
    Color outlineColor{0.231f, 0.165f, 0.125f, 1};
    float outlinePixels = 0;  // 0: no outline
    TextAlign align = TextAlign::Center;
    float wrapPixels = 0;  // wrap lines wider than this; 0: only at line breaks
    // Wrapped lines as even as the words allow (the same number of lines, the narrowest width),
    // so that no word is left alone on a last line.
    bool balance = false;
};

struct TextPicture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels of the texture
    float scale = 1;  // draw the texture at width*scale x height*scale to match the style's size
};

class TextRender {
public:
    // The font file below the assets folder (Andika Bold, shipped with its licence); set before
    // the first text is drawn to use another.
    static inline std::string fontFile = "fonts/Andika-Bold.ttf";

    // A picture of the text; texture null when the text is empty or the font is missing.
    static TextPicture Get(const std::string& text, const TextStyle& style);
    // The size the text takes at the style, in pixels, without rendering it.
    static Vec2 Measure(const std::string& text, const TextStyle& style);
    // Lines after wrapping.
    static std::vector<std::string> Wrap(const std::string& text, const TextStyle& style);

    // Engine internal.
    static bool Attach(SDL_Renderer* renderer);  // null frees everything
    // After each drawn frame: frees texts not drawn for a while, and above a screen's worth of
    // pixels those not drawn in the last two frames.
    static void EndFrame(int screenWidth, int screenHeight);
    static size_t RenderCount();
};

}  // namespace rt
