/*
 * Lays out texts, renders them with SDL_ttf and keeps the textures for later frames. Get looks a
 * text up by its content and style, then by type size, and renders it only when no fitting size is
 * held; Wrap and Measure use the same fonts and line breaking without making a texture. All of it
 * shares one state, which Attach must give a renderer before Get returns pictures. EndFrame
 * belongs after each drawn frame, since its counter decides which textures are old enough to free.
 */
#include "engine/render/text_render.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <set>
#include <unordered_map>

#include "engine/platform/byte_source.h"
#include "engine/platform/log.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/scene_loader.h"

namespace rt {

void CheckTextAlign(const std::string& name) {
    TextAlign a;
    if (!ParseTextAlign(name, a))
        throw ContentError("", "", "alignment", "unknown alignment '" + name + "' (left, center, right)");
}

bool ParseTextAlign(const std::string& name, TextAlign& out) {
    if (name == "left") out = TextAlign::Left;
    else if (name == "center" || name == "centre") out = TextAlign::Center;
    else if (name == "right") out = TextAlign::Right;
    else return false;
    return true;
}

namespace {

// One rendering of a text at a given type size. The entry owns the texture, which EndFrame or
// Attach destroys.
struct Entry {
    int size = 0;
    TextPicture picture;
    uint64_t lastUsed = 0;
};

// The renderings of one text and style at different sizes. The flag tells a text never rendered
// from one whose last render frame is merely 0.
struct PerText {
    std::vector<Entry> entries;
    uint64_t lastRender = 0;
    bool any = false;
};

struct TextState {
    SDL_Renderer* renderer = nullptr;
    bool ttfStarted = false;
    std::string fontBytes;
    std::string loadedPath;
    bool fontMissing = false;
    std::map<std::pair<int, int>, TTF_Font*> fonts;  // (size, outline)
    std::unordered_map<std::string, PerText> texts;
    uint64_t frame = 1;
    size_t renders = 0;
};
TextState& T() {
    static TextState s;
    return s;
}

// The path is remembered before reading, so a font that cannot be read is logged once and not
// tried again until the path changes.
bool LoadFontBytes() {
    TextState& t = T();
    const std::string path = SceneLoader::AssetPath(TextRender::fontFile);
    if (t.loadedPath == path) return !t.fontBytes.empty();
    t.loadedPath = path;
    std::string problem;
    if (!ByteSource::Read(path, t.fontBytes, problem) || t.fontBytes.empty())
        Log::Error("cannot read the font " + path + " (" + (problem.empty() ? "empty" : problem) + "): texts are not drawn");
    return !t.fontBytes.empty();
}

// Gives null when SDL_ttf is not started or the font cannot be opened. The outline is a setting of
// the font object itself, so each pair of size and outline gets its own.
TTF_Font* Font(int size, int outline) {
    TextState& t = T();
    size = std::clamp(size, 1, 2048);
    auto key = std::make_pair(size, outline);
    auto it = t.fonts.find(key);
    if (it != t.fonts.end()) return it->second;
    if (!t.ttfStarted || !LoadFontBytes()) return nullptr;
    // The stream does not copy the data, so an open font goes on reading from fontBytes. The 1
    // makes SDL_ttf close the stream, also when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(t.fontBytes.data(), static_cast<int>(t.fontBytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f) {
        Log::Error(std::string("cannot open the font: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    t.fonts[key] = f;
    return f;
}

int LineWidth(TTF_Font* f, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Line breaks in the text are kept, so "a b", an empty line and "c" give three lines. With
// wrapping, runs of spaces shrink to one; without a width or a font, each paragraph is taken as it
// is.
std::vector<std::string> GreedyWrap(TTF_Font* f, const std::string& text, float wrap) {
    std::vector<std::string> lines;
    std::string para;
    std::istringstream in(text);
    while (std::getline(in, para)) {
        if (wrap <= 0 || !f) {
            lines.push_back(para);
            continue;
        }
        std::string line, word;
        std::istringstream words(para);
        bool any = false;
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            // A word wider than the wrap width is not split: it gets a line of its own and sticks
            // out.
            if (!line.empty() && LineWidth(f, candidate) > wrap) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            any = true;
        }
        lines.push_back(any ? line : std::string());
    }
    if (lines.empty()) lines.push_back("");
    return lines;
}

std::vector<std::string> WrapWith(TTF_Font* f, const std::string& text, float wrap, bool balance = false) {
    std::vector<std::string> lines = GreedyWrap(f, text, wrap);
    if (!balance || !f || wrap <= 0 || lines.size() < 2) return lines;
    // The narrowest width that still wraps into as many lines: every line about as long.
    float lo = 1, hi = wrap;
    // Halves the range while hi stays a width that needs no more lines than the first wrap. From a
    // wrap of 400 the first try is 200.5; if that takes an extra line, lo moves up to it. The
    // search stops within a pixel or after 12 steps.
    for (int i = 0; i < 12 && hi - lo > 1; ++i) {
        float mid = (lo + hi) * 0.5f;
        (GreedyWrap(f, text, mid).size() <= lines.size() ? hi : lo) = mid;
    }
    return GreedyWrap(f, text, hi);
}

// Rounds to the nearest step, so 0.5 becomes 128. Alpha is dropped, as texts are rendered opaque.
SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

// Outline and wrap width enter as ratios to the type size, so a text under a scale tween keeps its
// key: an outline of 5 at size 64 and one of 10 at 128 both give 0.078. The sizes are told apart
// by the entries under the key.
std::string Key(const std::string& text, const TextStyle& s) {
    SDL_Color c = ToSdl(s.color), o = ToSdl(s.outlineColor);
    char buf[96];
    std::snprintf(buf, sizeof buf, "\x1f%02x%02x%02x|%02x%02x%02x|%.3f|%d|%.1f|%d", c.r, c.g, c.b, o.r, o.g, o.b,
                  s.pixelSize > 0 ? s.outlinePixels / s.pixelSize : 0.0f, static_cast<int>(s.align),
                  s.pixelSize > 0 ? s.wrapPixels / s.pixelSize : 0.0f, s.balance ? 1 : 0);
    return text + buf;
}

// Renders at the given type size, which may differ from the style's, with outline and wrap width
// scaled to match. For a style of 40 rendered at 50, k is 1.25, an outline of 4 becomes 5 and the
// picture is drawn back at 0.8. On failure the texture stays null.
TextPicture Render(const std::string& text, const TextStyle& style, int size) {
    TextState& t = T();
    TextPicture pic;
    float k = static_cast<float>(size) / style.pixelSize;
    int outline = style.outlinePixels > 0 ? std::max(1, static_cast<int>(std::lround(style.outlinePixels * k))) : 0;
    TTF_Font* fill = Font(size, 0);
    TTF_Font* edge = outline > 0 ? Font(size, outline) : nullptr;
    if (!fill || (outline > 0 && !edge)) return pic;
    std::vector<std::string> lines = WrapWith(fill, text, style.wrapPixels * k, style.balance);
    int skip = TTF_FontLineSkip(fill);
    int width = 0;
    for (auto& l : lines) width = std::max(width, LineWidth(fill, l));
    if (width == 0) return pic;
    // Room for the outline on both sides: two lines with a skip of 60 and an outline of 5 make 130
    // pixels of height.
    int w = width + 2 * outline, h = static_cast<int>(lines.size()) * skip + 2 * outline;
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return pic;
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    // All outlines first, then all fills: an outline reaches below its line into the next one,
    // and must neither cover nor (copied over) erase the line above.
    for (int pass = edge ? 0 : 1; pass < 2; ++pass) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.empty()) continue;
            int lw = LineWidth(fill, line);
            // Lines are aligned within the longest one, not the wrap width: a line of 120 beside
            // one of 200 starts at 40 when centred and at 80 when right-aligned.
            int x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? width - lw : (width - lw) / 2;
            int y = static_cast<int>(i) * skip;
            bool outlinePass = pass == 0;
            SDL_Surface* s = outlinePass ? TTF_RenderUTF8_Blended(edge, line.c_str(), ToSdl(style.outlineColor))
                                         : TTF_RenderUTF8_Blended(fill, line.c_str(), ToSdl(style.color));
            if (!s) continue;
            // Over an outline the fill must be blended, or its clear surroundings would wipe the
            // outline out. Without one the pixels are copied, because blending onto clear black
            // would darken the soft edges.
            SDL_SetSurfaceBlendMode(s, edge ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            // An outlined glyph is larger by the outline on every side, so the fill is moved in by
            // that much to sit in its middle.
            SDL_Rect at = outlinePass ? SDL_Rect{x, y, s->w, s->h} : SDL_Rect{x + outline, y + outline, s->w, s->h};
            SDL_BlitSurface(s, nullptr, canvas, &at);
            SDL_FreeSurface(s);
        }
    }
    pic.texture = SDL_CreateTextureFromSurface(t.renderer, canvas);
    SDL_FreeSurface(canvas);
    if (!pic.texture) return pic;
    SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
    pic.width = w;
    pic.height = h;
    pic.scale = 1 / k;
    t.renders++;
    return pic;
}

}  // namespace

// The cache keeps the texture: the caller must not free it and should ask again every frame, which
// also marks it as used.
TextPicture TextRender::Get(const std::string& text, const TextStyle& style) {
    TextState& t = T();
    if (!t.renderer || text.empty() || style.pixelSize < 1) return {};
    PerText& pt = t.texts[Key(text, style)];
    int exact = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    auto find = [&](int size) -> Entry* {
        for (Entry& e : pt.entries)
            if (e.size == size) return &e;
        return nullptr;
    };
    auto use = [&](Entry& e) {
        e.lastUsed = t.frame;
        TextPicture p = e.picture;
        // The picture was made at e.size: draw it scaled to the wanted size.
        p.scale = style.pixelSize / static_cast<float>(e.size);
        return p;
    };
    if (Entry* e = find(exact)) return use(*e);
    int size = exact;
    // The first rendering is exact. A new size within 8 frames of the last rendering is rounded up
    // by Bucket, so a tween shares a few textures: after a rendering in frame 10, frame 15 takes
    // the rounded size and frame 18 may render exactly again.
    if (pt.any && t.frame < pt.lastRender + 8) {
        size = SpriteCache::Bucket(exact);
        if (Entry* e = find(size)) return use(*e);
    }
    TextStyle at = style;
    TextPicture pic = Render(text, at, size);
    if (!pic.texture) return {};
    pt.entries.push_back({size, pic, t.frame});
    pt.lastRender = t.frame;
    pt.any = true;
    return use(pt.entries.back());
}

std::vector<std::string> TextRender::Wrap(const std::string& text, const TextStyle& style) {
    int size = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    return WrapWith(Font(size, 0), text, style.wrapPixels, style.balance);
}

// The size includes the outline on both sides. Fonts open at whole sizes only, so a pixelSize of
// 20.5 is measured at 21 and scaled back.
Vec2 TextRender::Measure(const std::string& text, const TextStyle& style) {
    int size = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
    TTF_Font* f = Font(size, 0);
    if (!f || text.empty()) return {};
    auto lines = WrapWith(f, text, style.wrapPixels, style.balance);
    int width = 0;
    for (auto& l : lines) width = std::max(width, LineWidth(f, l));
    float k = style.pixelSize / static_cast<float>(size);
    float o = 2 * style.outlinePixels;
    return {width * k + o, static_cast<float>(lines.size() * TTF_FontLineSkip(f)) * k + o};
}

// Call it while the old renderer still exists, as the textures freed here belong to it. Fonts must
// be closed before TTF_Quit.
bool TextRender::Attach(SDL_Renderer* renderer) {
    TextState& t = T();
    for (auto& [key, pt] : t.texts)
        for (Entry& e : pt.entries)
            if (e.picture.texture) SDL_DestroyTexture(e.picture.texture);
    t.texts.clear();
    for (auto& [k, f] : t.fonts) TTF_CloseFont(f);
    t.fonts.clear();
    t.renderer = renderer;
    if (renderer && !t.ttfStarted) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
            return false;
        }
        t.ttfStarted = true;
    } else if (!renderer && t.ttfStarted) {
        TTF_Quit();
        t.ttfStarted = false;
    }
    return true;
}

void TextRender::EndFrame(int screenWidth, int screenHeight) {
    TextState& t = T();
    // Keep the number of open fonts small: sizes come and go with scale tweens.
    if (t.fonts.size() > 24) {
        // Finished textures do not need their font, and Font opens one again on demand.
        for (auto& [k, f] : t.fonts) TTF_CloseFont(f);
        t.fonts.clear();
    }
    // Texts not drawn for a couple of seconds are freed (captions that come back keep theirs);
    // above a screen's worth of pixels, every text not drawn in the last two frames goes, the
    // least recently drawn first (a counter makes a new text every time it changes).
    size_t pixels = 0;
    std::vector<std::pair<uint64_t, const Entry*>> idle;
    for (auto& [key, pt] : t.texts)
        for (const Entry& e : pt.entries) {
            pixels += static_cast<size_t>(e.picture.width) * e.picture.height;
            // At the end of frame 10, pictures used in frame 9 or 10 are not idle and cannot go
            // for the budget.
            if (e.lastUsed + 1 < t.frame) idle.push_back({e.lastUsed, &e});
        }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t budget = static_cast<size_t>(std::max(screenWidth, 1)) * std::max(screenHeight, 1);
    std::set<const Entry*> over;
    for (const auto& [used, e] : idle) {
        if (pixels <= budget) break;
        pixels -= static_cast<size_t>(e->picture.width) * e->picture.height;
        over.insert(e);
    }
    for (auto it = t.texts.begin(); it != t.texts.end();) {
        auto& list = it->second.entries;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Entry& e) {
                                      // A picture last used in frame 100 goes at the end of frame
                                      // 221 at the latest. The pointers in the set still match, as
                                      // no list has been changed before its own turn.
                                      if (e.lastUsed + 120 >= t.frame && !over.count(&e)) return false;
                                      SDL_DestroyTexture(e.picture.texture);
                                      return true;
                                  }),
                   list.end());
        // An empty record stays a while for its last render frame, so a text that soon returns is
        // not taken for a new one.
        if (list.empty() && it->second.lastRender + 120 < t.frame)
            it = t.texts.erase(it);
        else
            ++it;
    }
    // Advances last, so the tests above compare with the frame just drawn.
    t.frame++;
}

// Counts successful renderings only; Attach does not reset it.
size_t TextRender::RenderCount() { return T().renders; }

}  // namespace rt
