#include "engine/render/sprite_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/platform/byte_source.h"
#include "engine/platform/log.h"
#include "engine/platform/memory.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_loader.h"

namespace rt {

namespace {

// An SVG file split around its root tag, so that it can be rasterised at any size and aspect:
// the root's width and height are replaced and preserveAspectRatio is set to "none".
struct SvgFile {
    bool ok = false;
    std::string head;       // text before the root tag
    std::string rootAttrs;  // the root's attributes without width, height, preserveAspectRatio
    bool selfClosing = false;
    std::string tail;       // text after the root tag
    Vec2 natural;
    double viewX = 0, viewY = 0, viewW = 0, viewH = 0;  // the root's viewBox
};

bool ParseLength(const std::string& text, float& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    float v = std::strtof(s, &end);
    if (end == s) return false;
    std::string unit(end);
    unit.erase(std::remove_if(unit.begin(), unit.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               unit.end());
    if (!unit.empty() && unit != "px") return false;
    if (!(v > 0)) return false;
    out = v;
    return true;
}

// Reads name="value" pairs of a tag's attribute text.
std::vector<std::pair<std::string, std::string>> Attributes(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size() || text[i] != '=') {
            if (!name.empty()) out.push_back({name, ""});
            if (i < text.size()) ++i;
            continue;
        }
        ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        char quote = text[i];
        if (quote != '"' && quote != '\'') {
            size_t vs = i;
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            out.push_back({name, text.substr(vs, i - vs)});
            continue;
        }
        size_t close = text.find(quote, i + 1);
        if (close == std::string::npos) close = text.size();
        out.push_back({name, text.substr(i + 1, close - i - 1)});
        i = close + 1;
    }
    return out;
}

SvgFile ParseSvg(const std::string& text) {
    SvgFile f;
    size_t pos = 0;
    size_t root = std::string::npos;
    while ((pos = text.find("<svg", pos)) != std::string::npos) {
        char next = pos + 4 < text.size() ? text[pos + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') {
            root = pos;
            break;
        }
        pos += 4;
    }
    if (root == std::string::npos) return f;
    // The end of the root tag, skipping quoted values.
    size_t i = root + 4;
    char quote = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (i >= text.size()) return f;
    std::string attrText = text.substr(root + 4, i - root - 4);
    f.selfClosing = !attrText.empty() && attrText.back() == '/';
    if (f.selfClosing) attrText.pop_back();
    f.head = text.substr(0, root);
    f.tail = text.substr(i + 1);

    float w = 0, h = 0;
    bool hasW = false, hasH = false;
    float vbX = 0, vbY = 0, vbW = 0, vbH = 0;
    bool hasViewBox = false;
    std::string kept;
    for (auto& [name, value] : Attributes(attrText)) {
        if (name == "width") {
            hasW = ParseLength(value, w);
        } else if (name == "height") {
            hasH = ParseLength(value, h);
        } else if (name == "preserveAspectRatio") {
        } else if (name == "viewBox") {
            std::string v = value;
            std::replace(v.begin(), v.end(), ',', ' ');
            std::istringstream in(v);
            hasViewBox = static_cast<bool>(in >> vbX >> vbY >> vbW >> vbH) && vbW > 0 && vbH > 0;
        } else {
            kept += " " + name + "=\"" + value + "\"";
        }
    }
    if (!hasW || !hasH) {
        if (!hasViewBox) return f;
        if (!hasW && !hasH) {
            w = vbW;
            h = vbH;
        } else if (!hasW) {
            w = h * vbW / vbH;
        } else {
            h = w * vbH / vbW;
        }
    }
    if (hasViewBox) {
        f.viewX = vbX;
        f.viewY = vbY;
        f.viewW = vbW;
        f.viewH = vbH;
    } else {
        f.viewW = w;
        f.viewH = h;
    }
    f.rootAttrs = kept;
    f.natural = {w, h};
    f.ok = true;
    return f;
}

// One texture of a picture rasterised at w x h pixels: the whole picture, or one tile of it.
struct Entry {
    int w = 0, h = 0;         // the whole picture's pixel size
    int col = -1, row = -1;   // the tile (-1: the whole picture)
    size_t pixels = 0;        // of the texture
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    uint64_t lastShown = 0;  // drawn (or made ahead to be drawn) on the screen, not only near it
    uint64_t made = 0;
};

struct PerFile {
    std::vector<Entry> entries;
    // Sizes asked for in the current and the previous drawn frame.
    std::vector<std::pair<int, int>> asked, askedBefore;
    uint64_t askedFrame = 0;
    bool failed = false;
};

struct CacheState {
    SDL_Renderer* renderer = nullptr;
    int maxTexture = 8192;
    std::unordered_map<std::string, SvgFile> files;  // kept across engine runs
    std::unordered_map<std::string, PerFile> textures;
    std::set<std::string> warned;
    uint64_t frame = 1;
    uint64_t resizedFrame = 0;  // the first frame drawn at a new screen size
    uint64_t sceneFrame = 0;    // the first frame drawn of a new scene
    size_t rasters = 0;
    size_t texturePixels = 0;
    size_t peakPixels = 0;
    int largestSide = 0;
    int prefetchedFrame = 0;
};
CacheState& C() {
    static CacheState s;
    return s;
}

void WarnOnce(const std::string& path, const std::string& what) {
    if (C().warned.insert(path).second) Log::Warn("sprite '" + path + "': " + what);
}

const SvgFile& File(const std::string& spritePath) {
    auto& files = C().files;
    auto it = files.find(spritePath);
    if (it != files.end()) return it->second;
    SvgFile f;
    std::string path = SpriteCache::FilePath(spritePath);
    std::string text, problem;
    if (!ByteSource::Read(path, text, problem)) {
        WarnOnce(spritePath, "cannot read " + path + " (" + problem + ")");
    } else {
        f = ParseSvg(text);
        if (!f.ok) WarnOnce(spritePath, "not an SVG picture with a size (width/height or viewBox)");
    }
    return files.emplace(spritePath, std::move(f)).first->second;
}

// 16, then steps of 2^(1/16) (about 4.4 %), up to the largest texture.
const std::vector<int>& Ladder() {
    static std::vector<int> ladder = [] {
        std::vector<int> v;
        for (int k = 0;; ++k) {
            int n = static_cast<int>(std::ceil(16.0 * std::pow(2.0, k / 16.0)));
            if (v.empty() || n > v.back()) v.push_back(n);
            if (n > 16384) break;
        }
        return v;
    }();
    return ladder;
}

}  // namespace

std::string SpriteCache::FilePath(const std::string& spritePath) {
    if (!spritePath.empty() && spritePath[0] == '/') return spritePath;
    return SceneLoader::AssetPath("sprites/" + spritePath);
}

bool SpriteCache::NaturalSize(const std::string& spritePath, Vec2& pixels) {
    if (spritePath.empty()) return false;
    const SvgFile& f = File(spritePath);
    if (!f.ok) return false;
    pixels = f.natural;
    return true;
}

SDL_Surface* SpriteCache::Rasterise(const std::string& spritePath, int w, int h) {
    return RasteriseTile(spritePath, w, h, {0, 0, w, h});
}

SDL_Surface* SpriteCache::RasteriseTile(const std::string& spritePath, int w, int h, SDL_Rect part) {
    if (w <= 0 || h <= 0 || part.w <= 0 || part.h <= 0 || spritePath.empty()) return nullptr;
    const SvgFile& f = File(spritePath);
    if (!f.ok) return nullptr;
    // The part's own viewBox: the same picture-to-pixel scale as the whole at w x h, shifted to the
    // part's corner, so that neighbouring parts share their pixel grid and meet without a seam.
    double sx = f.viewW / w, sy = f.viewH / h;
    char viewBox[160];
    std::snprintf(viewBox, sizeof viewBox, " viewBox=\"%.10g %.10g %.10g %.10g\"", f.viewX + part.x * sx,
                  f.viewY + part.y * sy, part.w * sx, part.h * sy);
    std::string text = f.head + "<svg" + f.rootAttrs + viewBox + " width=\"" + std::to_string(part.w) +
                       "\" height=\"" + std::to_string(part.h) + "\" preserveAspectRatio=\"none\"" +
                       (f.selfClosing ? "/>" : ">") + f.tail;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, part.w, part.h);
    SDL_RWclose(rw);
    C().rasters++;
    if (!s) {
        WarnOnce(spritePath, std::string("cannot rasterise: ") + IMG_GetError());
        return nullptr;
    }
    return s;
}

int SpriteCache::Bucket(int n) {
    if (n <= 16) return std::max(n, 1);
    const auto& ladder = Ladder();
    auto it = std::lower_bound(ladder.begin(), ladder.end(), n);
    return it == ladder.end() ? n : *it;
}

int SpriteCache::TileSide() {
    return std::max(16, std::min(tileSide, C().maxTexture));
}

SpriteCache::Grid SpriteCache::TileGrid(int w, int h) {
    // Even tiles, none wider or taller than the tile side.
    int side = TileSide();
    Grid g;
    g.w = w;
    g.h = h;
    g.cols = w <= side ? 1 : (w + side - 1) / side;
    g.rows = h <= side ? 1 : (h + side - 1) / side;
    return g;
}

SDL_Rect SpriteCache::Grid::Tile(int col, int row) const {
    int x0 = static_cast<int>(static_cast<int64_t>(w) * col / cols);
    int x1 = static_cast<int>(static_cast<int64_t>(w) * (col + 1) / cols);
    int y0 = static_cast<int>(static_cast<int64_t>(h) * row / rows);
    int y1 = static_cast<int>(static_cast<int64_t>(h) * (row + 1) / rows);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The pixel size a request of w x h is served at this frame: exact, or, for a new size of a
// picture already shown that was not asked for in the previous frame (a scale tween, particles),
// a size of the ladder, rasterised exactly once it stays.
std::pair<int, int> ServedSize(PerFile& pf, int w, int h) {
    CacheState& c = C();
    if (pf.askedFrame != c.frame) {
        if (pf.askedFrame + 1 == c.frame)
            pf.askedBefore.swap(pf.asked);
        else
            pf.askedBefore.clear();
        pf.asked.clear();
        pf.askedFrame = c.frame;
    }
    auto size = std::make_pair(w, h);
    if (std::find(pf.asked.begin(), pf.asked.end(), size) == pf.asked.end()) pf.asked.push_back(size);
    for (Entry& e : pf.entries)
        if (e.w == w && e.h == h) return size;
    // Right after a resize every picture is shown at its new size at once.
    if (c.resizedFrame == c.frame) return size;
    bool shownBefore = std::any_of(pf.entries.begin(), pf.entries.end(), [&](const Entry& e) { return e.made < c.frame; });
    bool passing = shownBefore && std::find(pf.askedBefore.begin(), pf.askedBefore.end(), size) == pf.askedBefore.end();
    if (!passing) return size;
    return {SpriteCache::Bucket(w), SpriteCache::Bucket(h)};
}

Entry* Find(PerFile& pf, int w, int h, int col, int row) {
    for (Entry& e : pf.entries)
        if (e.w == w && e.h == h && e.col == col && e.row == row) return &e;
    return nullptr;
}

void Free(Entry& e);

Entry* Make(const std::string& spritePath, PerFile& pf, int w, int h, int col, int row, SDL_Rect part) {
    CacheState& c = C();
    if (c.resizedFrame == c.frame) {
        // After a resize the picture's old sizes go before its new one is made, so that the two
        // are never held together.
        auto old = std::remove_if(pf.entries.begin(), pf.entries.end(), [&](Entry& e) {
            if (e.lastUsed >= c.frame || (e.w == w && e.h == h)) return false;
            Free(e);
            return true;
        });
        pf.entries.erase(old, pf.entries.end());
    }
    SDL_Surface* s = SpriteCache::RasteriseTile(spritePath, w, h, part);
    if (!s) {
        pf.failed = true;
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(c.renderer, s);
    SDL_FreeSurface(s);
    if (!t) {
        WarnOnce(spritePath, std::string("cannot make a texture: ") + SDL_GetError());
        pf.failed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    Entry e;
    e.w = w;
    e.h = h;
    e.col = col;
    e.row = row;
    e.pixels = static_cast<size_t>(part.w) * part.h;
    e.texture = t;
    e.lastUsed = e.made = e.lastShown = c.frame;
    c.texturePixels += e.pixels;
    c.peakPixels = std::max(c.peakPixels, c.texturePixels);
    c.largestSide = std::max({c.largestSide, part.w, part.h});
    pf.entries.push_back(e);
    return &pf.entries.back();
}

PerFile* Files(const std::string& spritePath) {
    CacheState& c = C();
    auto it = c.textures.find(spritePath);
    if (it == c.textures.end()) it = c.textures.emplace(spritePath, PerFile{}).first;
    return it->second.failed ? nullptr : &it->second;
}

void Free(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    C().texturePixels -= e.pixels;
    e.texture = nullptr;
}

// Room within the budget for a texture of `pixels` made ahead of its use: the least recently
// shown textures not on the screen in this frame or the previous one go first (tiles kept only
// for being near the view among them). False when there is no such room: what is drawn now is
// never pushed out for what may be drawn later.
bool MakeRoom(size_t pixels) {
    CacheState& c = C();
    const size_t budget = SpriteCache::BudgetPixels(Screen::width, Screen::height);
    if (c.texturePixels + pixels <= budget) return true;
    std::vector<std::pair<uint64_t, std::pair<PerFile*, SDL_Texture*>>> idle;
    size_t idlePixels = 0;
    for (auto& [path, pf] : c.textures)
        for (Entry& e : pf.entries)
            if (e.lastShown + 1 < c.frame) {
                idle.push_back({e.lastShown, {&pf, e.texture}});
                idlePixels += e.pixels;
            }
    if (c.texturePixels - idlePixels + pixels > budget) return false;
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& victim : idle) {
        if (c.texturePixels + pixels <= budget) break;
        auto& list = victim.second.first->entries;
        SDL_Texture* texture = victim.second.second;
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.texture == texture; });
        Free(*it);
        list.erase(it);
    }
    return true;
}

}  // namespace

SDL_Texture* SpriteCache::Get(const std::string& spritePath, int w, int h) {
    CacheState& c = C();
    if (!c.renderer || spritePath.empty() || w <= 0 || h <= 0) return nullptr;
    // A whole picture is one texture at most a tile wide and high (larger ones are drawn by Tiles).
    int side = TileSide();
    if (w > side || h > side) {
        double k = std::min(static_cast<double>(side) / w, static_cast<double>(side) / h);
        w = std::clamp(static_cast<int>(w * k), 1, side);
        h = std::clamp(static_cast<int>(h * k), 1, side);
    }
    PerFile* pf = Files(spritePath);
    if (!pf) return nullptr;
    auto [sw, sh] = ServedSize(*pf, w, h);
    sw = std::min(sw, side);
    sh = std::min(sh, side);
    Entry* e = Find(*pf, sw, sh, -1, -1);
    if (!e) e = Make(spritePath, *pf, sw, sh, -1, -1, {0, 0, sw, sh});
    if (!e) return nullptr;
    e->lastUsed = e->lastShown = c.frame;
    return e->texture;
}

bool SpriteCache::Tiles(const std::string& spritePath, int w, int h, const UvRect& shown, const UvRect& near,
                        std::vector<TileTexture>& out) {
    out.clear();
    CacheState& c = C();
    if (!c.renderer || spritePath.empty() || w <= 0 || h <= 0) return false;
    PerFile* pf = Files(spritePath);
    if (!pf) return false;
    auto [sw, sh] = ServedSize(*pf, w, h);
    // Past any sane size (a runaway scale), tiles are not worth their cost.
    const int limit = 32768;
    if (sw > limit || sh > limit) {
        double k = std::min(static_cast<double>(limit) / sw, static_cast<double>(limit) / sh);
        sw = std::max(1, static_cast<int>(sw * k));
        sh = std::max(1, static_cast<int>(sh * k));
    }
    Grid g = TileGrid(sw, sh);
    auto span = [](float a, float b, int n, int& first, int& last) {
        first = std::clamp(static_cast<int>(std::floor(a * n)), 0, n - 1);
        last = std::clamp(static_cast<int>(std::ceil(b * n)) - 1, 0, n - 1);
        return b > a;
    };
    int c0, c1, r0, r1;
    if (span(near.u0, near.u1, g.cols, c0, c1) && span(near.v0, near.v1, g.rows, r0, r1)) {
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col) {
                SDL_Rect part = g.Tile(col, row);
                UvRect uv{static_cast<float>(part.x) / sw, static_cast<float>(part.y) / sh,
                          static_cast<float>(part.x + part.w) / sw, static_cast<float>(part.y + part.h) / sh};
                bool visible = uv.u0 < shown.u1 && uv.u1 > shown.u0 && uv.v0 < shown.v1 && uv.v1 > shown.v0;
                Entry* e = Find(*pf, sw, sh, col, row);
                // Tiles near the view are kept, and made ahead of time one a frame.
                if (!e && (visible || (c.prefetchedFrame != static_cast<int>(c.frame) &&
                                       MakeRoom(static_cast<size_t>(part.w) * part.h)))) {
                    if (!visible) c.prefetchedFrame = static_cast<int>(c.frame);
                    e = Make(spritePath, *pf, sw, sh, col, row, part);
                    if (!e) return false;
                }
                if (!e) continue;
                e->lastUsed = c.frame;
                if (visible) e->lastShown = c.frame;
                if (visible) out.push_back({e->texture, uv});
            }
    }
    return true;
}

bool SpriteCache::Prepare(const std::string& spritePath, int w, int h, const UvRect& near) {
    return Prepare(spritePath, w, h, near, UvRect{});
}

bool SpriteCache::Prepare(const std::string& spritePath, int w, int h, const UvRect& near, const UvRect& shown) {
    CacheState& c = C();
    if (!c.renderer || spritePath.empty() || w <= 0 || h <= 0) return true;
    PerFile* pf = Files(spritePath);
    if (!pf) return true;  // a broken picture: nothing to wait for
    int side = TileSide();
    auto room = [&](const SDL_Rect& part) { return MakeRoom(static_cast<size_t>(part.w) * part.h); };
    if (w <= side && h <= side) {
        Entry* e = Find(*pf, w, h, -1, -1);
        if (!e && !room({0, 0, w, h})) return false;
        if (!e) e = Make(spritePath, *pf, w, h, -1, -1, {0, 0, w, h});
        if (e) e->lastUsed = e->lastShown = c.frame;
        return true;
    }
    Grid g = TileGrid(w, h);
    bool made = true;
    for (int row = 0; row < g.rows; ++row)
        for (int col = 0; col < g.cols; ++col) {
            SDL_Rect part = g.Tile(col, row);
            if (part.x + part.w <= near.u0 * w || part.x >= near.u1 * w || part.y + part.h <= near.v0 * h ||
                part.y >= near.v1 * h)
                continue;
            Entry* e = Find(*pf, w, h, col, row);
            bool onScreen = part.x + part.w > shown.u0 * w && part.x < shown.u1 * w &&
                            part.y + part.h > shown.v0 * h && part.y < shown.v1 * h;
            if (!e && !room(part)) {
                if (onScreen) made = false;
                continue;
            }
            if (!e) e = Make(spritePath, *pf, w, h, col, row, part);
            if (!e) return true;
            e->lastUsed = c.frame;
            if (onScreen) e->lastShown = c.frame;
        }
    return made;
}

void SpriteCache::Keep(const std::string& spritePath, int w, int h) {
    CacheState& c = C();
    auto it = c.textures.find(spritePath);
    if (it == c.textures.end()) return;
    for (Entry& e : it->second.entries)
        if (e.w == w && e.h == h) e.lastUsed = e.lastShown = c.frame;
}

void SpriteCache::Attach(SDL_Renderer* renderer) {
    CacheState& c = C();
    for (auto& [path, pf] : c.textures)
        for (Entry& e : pf.entries) Free(e);
    c.textures.clear();
    c.texturePixels = 0;
    c.renderer = renderer;
    c.maxTexture = 8192;
    if (renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
            c.maxTexture = std::min(info.max_texture_width, info.max_texture_height);
    }
}

void SpriteCache::SceneChanged() {
    CacheState& c = C();
    c.sceneFrame = c.frame;
}

void SpriteCache::ScreenResized() {
    CacheState& c = C();
    c.resizedFrame = c.frame;
}

size_t SpriteCache::BudgetPixels(int screenWidth, int screenHeight) {
    // What a busy frame shows (several full-screen layers, tiles about the view and the widgets),
    // with room for the sizes a tween passes through.
    return std::max(minBudgetPixels, static_cast<size_t>(screenWidth) * screenHeight * 6);
}

void SpriteCache::EndFrame(int screenWidth, int screenHeight) {
    CacheState& c = C();
    bool resized = c.resizedFrame == c.frame || c.sceneFrame == c.frame;
    size_t budget = BudgetPixels(screenWidth, screenHeight);
    // Textures of the old screen size, tiles away from the view for a second, and above the
    // budget the least recently drawn textures; never one drawn in this frame or the previous one.
    struct Victim {
        uint64_t lastUsed;
        PerFile* file;
        SDL_Texture* texture;
    };
    std::vector<Victim> all;
    for (auto& [path, pf] : c.textures)
        for (Entry& e : pf.entries)
            if (e.lastUsed + 1 < c.frame || (resized && e.lastUsed < c.frame)) all.push_back({e.lastUsed, &pf, e.texture});
    std::sort(all.begin(), all.end(), [](const Victim& a, const Victim& b) { return a.lastUsed < b.lastUsed; });
    size_t freed = 0;
    for (Victim& v : all) {
        auto& list = v.file->entries;
        auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.texture == v.texture; });
        bool stale = resized || (it->col >= 0 && it->lastUsed + kTileKeepFrames < c.frame);
        if (!stale && c.texturePixels <= budget) continue;
        Free(*it);
        list.erase(it);
        ++freed;
    }
    // A scene's or a screen size's textures went: their pages go back before the next are made.
    if (resized && freed) Memory::ReturnFreed();
    c.frame++;
}

bool SpriteCache::Describe(SDL_Texture* texture, std::string& spritePath, int& w, int& h, SDL_Rect& part) {
    for (auto& [path, pf] : C().textures)
        for (Entry& e : pf.entries)
            if (e.texture == texture) {
                spritePath = path;
                w = e.w;
                h = e.h;
                part = e.col < 0 ? SDL_Rect{0, 0, e.w, e.h} : TileGrid(e.w, e.h).Tile(e.col, e.row);
                return true;
            }
    return false;
}

size_t SpriteCache::TextureCount() {
    size_t n = 0;
    for (auto& [path, pf] : C().textures) n += pf.entries.size();
    return n;
}

size_t SpriteCache::RasterCount() { return C().rasters; }
size_t SpriteCache::TexturePixels() { return C().texturePixels; }
size_t SpriteCache::PeakTexturePixels() { return C().peakPixels; }
int SpriteCache::LargestTextureSide() { return C().largestSide; }
void SpriteCache::ResetPeaks() {
    C().peakPixels = C().texturePixels;
    C().largestSide = 0;
}

}  // namespace rt
