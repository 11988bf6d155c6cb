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
    float vbW = 0, vbH = 0;
    bool hasViewBox = false;
    std::string kept;
    for (auto& [name, value] : Attributes(attrText)) {
        if (name == "width") {
            hasW = ParseLength(value, w);
        } else if (name == "height") {
            hasH = ParseLength(value, h);
        } else if (name == "preserveAspectRatio") {
        } else {
            if (name == "viewBox") {
                std::string v = value;
                std::replace(v.begin(), v.end(), ',', ' ');
                std::istringstream in(v);
                float x0, y0;
                hasViewBox = static_cast<bool>(in >> x0 >> y0 >> vbW >> vbH) && vbW > 0 && vbH > 0;
            }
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
    if (!hasViewBox) {
        std::ostringstream vb;
        vb << " viewBox=\"0 0 " << w << " " << h << "\"";
        kept += vb.str();
    }
    f.rootAttrs = kept;
    f.natural = {w, h};
    f.ok = true;
    return f;
}

struct Entry {
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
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
    size_t rasters = 0;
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
    if (w <= 0 || h <= 0 || spritePath.empty()) return nullptr;
    const SvgFile& f = File(spritePath);
    if (!f.ok) return nullptr;
    std::string text = f.head + "<svg" + f.rootAttrs + " width=\"" + std::to_string(w) + "\" height=\"" +
                       std::to_string(h) + "\" preserveAspectRatio=\"none\"" + (f.selfClosing ? "/>" : ">") +
                       f.tail;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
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

SDL_Texture* SpriteCache::Get(const std::string& spritePath, int w, int h) {
    CacheState& c = C();
    if (!c.renderer || spritePath.empty() || w <= 0 || h <= 0) return nullptr;
    w = std::min(w, c.maxTexture);
    h = std::min(h, c.maxTexture);
    auto it = c.textures.find(spritePath);
    if (it == c.textures.end()) it = c.textures.emplace(spritePath, PerFile{}).first;
    PerFile& pf = it->second;
    if (pf.failed) return nullptr;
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
        if (e.w == w && e.h == h) {
            e.lastUsed = c.frame;
            return e.texture;
        }
    // A new size of a picture already shown before this frame, not asked for in the previous
    // frame, may be passing by (a scale tween, particles): it is served from the size ladder,
    // and rasterised exactly once it stays.
    bool shownBefore = std::any_of(pf.entries.begin(), pf.entries.end(), [&](const Entry& e) { return e.made < c.frame; });
    bool passing = shownBefore &&
                   std::find(pf.askedBefore.begin(), pf.askedBefore.end(), size) == pf.askedBefore.end();
    if (passing) {
        int bw = std::min(Bucket(w), c.maxTexture), bh = std::min(Bucket(h), c.maxTexture);
        for (Entry& e : pf.entries)
            if (e.w == bw && e.h == bh) {
                e.lastUsed = c.frame;
                return e.texture;
            }
        w = bw;
        h = bh;
    }
    SDL_Surface* s = Rasterise(spritePath, w, h);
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
    pf.entries.push_back({w, h, t, c.frame, c.frame});
    return t;
}

void SpriteCache::Attach(SDL_Renderer* renderer) {
    CacheState& c = C();
    for (auto& [path, pf] : c.textures)
        for (Entry& e : pf.entries)
            if (e.texture) SDL_DestroyTexture(e.texture);
    c.textures.clear();
    c.renderer = renderer;
    c.maxTexture = 8192;
    if (renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
            c.maxTexture = std::min(info.max_texture_width, info.max_texture_height);
    }
}

void SpriteCache::EndFrame() {
    CacheState& c = C();
    size_t total = 0;
    for (auto& [path, pf] : c.textures)
        for (Entry& e : pf.entries) total += static_cast<size_t>(e.w) * e.h;
    if (total > budgetPixels) {
        struct Victim {
            uint64_t lastUsed;
            PerFile* file;
            SDL_Texture* texture;
            size_t pixels;
        };
        std::vector<Victim> all;
        for (auto& [path, pf] : c.textures)
            for (Entry& e : pf.entries)
                if (e.lastUsed < c.frame) all.push_back({e.lastUsed, &pf, e.texture, static_cast<size_t>(e.w) * e.h});
        std::sort(all.begin(), all.end(), [](const Victim& a, const Victim& b) { return a.lastUsed < b.lastUsed; });
        for (Victim& v : all) {
            if (total <= budgetPixels) break;
            auto& list = v.file->entries;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.texture == v.texture; }),
                       list.end());
            SDL_DestroyTexture(v.texture);
            total -= v.pixels;
        }
    }
    c.frame++;
}

size_t SpriteCache::TextureCount() {
    size_t n = 0;
    for (auto& [path, pf] : C().textures) n += pf.entries.size();
    return n;
}

size_t SpriteCache::RasterCount() { return C().rasters; }

}  // namespace rt
