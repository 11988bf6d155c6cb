/*
 * Runs the SDL window, the frame drawing and the event input, or an off-screen image when there is
 * no window. StartModule calls Renderer::Start and sets the engine hooks, through which events are
 * pumped before a frame and DrawFrame is run. Render draws world drawables, then screen widgets,
 * then overlays, and screenshots are read from the result before it is presented. Drawing, capture
 * and input share one RenderState, which Start and Stop reset as a whole. PicturesOf walks objects
 * with a context that only looks, to list the pictures they need, and Prepare passes one such
 * request to the caches.
 */
#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/input/pointer.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/render/text_render.h"
#include "engine/render/warm_up.h"
#include "engine/render/window_watch.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

namespace rt {

namespace {

// `windowed` is set only once both window and renderer exist. `target` is made only when no window
// renderer could be had, so at most one of the two ways of drawing is active. `videoStarted` can
// be true without `windowed`, when SDL started but the window failed.
struct RenderState {
    bool started = false;
    bool windowed = false;
    bool videoStarted = false;
    bool eventsStarted = false;  // headless: SDL's event queue alone (tests push events into it)
    bool touchOnly = false;
    bool inBackground = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // headless: the off-screen image
    int framesDrawn = 0;
    int lastDrawCalls = 0;
    bool drawnOnce = false;
    int drawnWidth = 0, drawnHeight = 0;  // the screen size of the last drawn frame
    std::vector<std::string> pendingShots;
    std::map<SDL_FingerID, int> fingers;  // finger -> pointer index (0 is the primary one)
};
RenderState& R() {
    static RenderState s;
    return s;
}

// Asks the renderer and not the window, because a high density window has more pixels than window
// units. A failed call or an empty size keeps the last good values. Without a window the size
// stays as Start set it.
void UpdateScreenSize() {
    RenderState& r = R();
    if (!r.windowed || !r.renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r.renderer, &w, &h) == 0 && w > 0 && h > 0) {
        Screen::width = w;
        Screen::height = h;
    }
}

// `sequence` is the place in collection order. It settles ties between equal layer and order,
// which std::sort alone would leave in no fixed order.
struct Item {
    int layer, order, sequence;
    Drawable* drawable;
};

// Walks depth first, a parent before its children, so with equal layer and order a child is drawn
// over its parent. An inactive object hides its whole subtree, while a disabled component hides
// just itself. A component that is both kinds counts as a Drawable, because that cast is tried
// first.
void CollectDrawables(GameObject* o, std::vector<Item>& out, std::vector<ScreenOverlay*>& overlays) {
    if (!o->activeSelf()) return;
    for (auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (auto* d = dynamic_cast<Drawable*>(c.get()))
            out.push_back({d->DrawLayerIndex(), d->DrawOrder(), static_cast<int>(out.size()), d});
        else if (auto* ov = dynamic_cast<ScreenOverlay*>(c.get()))
            overlays.push_back(ov);
    }
    for (ObjectId id : o->childIds())
        if (GameObject* c = World::Get(id)) CollectDrawables(c, out, overlays);
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A simulated phone: what its cut-outs and rounded corners hide, in black.
void DrawCutouts(SDL_Renderer* sdl) {
    // The insets become bands along the edges: on a 1000 pixel wide screen a right inset of 40
    // gives a band from x 960. Bands without area are skipped. Blending is switched back on
    // afterwards, as the rest of the drawing expects it.
    const int w = Screen::width, h = Screen::height;
    const SDL_Rect bands[4] = {{0, 0, Screen::insetLeft, h},
                               {w - Screen::insetRight, 0, Screen::insetRight, h},
                               {0, 0, w, Screen::insetTop},
                               {0, h - Screen::insetBottom, w, Screen::insetBottom}};
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    for (const SDL_Rect& b : bands)
        if (b.w > 0 && b.h > 0) SDL_RenderFillRect(sdl, &b);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

// Renders the scene into the back buffer (or the off-screen image).
void Render() {
    RenderState& r = R();
    if (!r.renderer) return;
    // Comes before the context is filled, so that the camera scale, the culling and the caches all
    // work with the same size.
    UpdateScreenSize();
    if (Screen::width != r.drawnWidth || Screen::height != r.drawnHeight) {
        // The stored size starts at 0, so the first frame always looks like a change; drawnOnce
        // keeps it from being reported as a resize.
        if (r.drawnOnce) SpriteCache::ScreenResized();
        r.drawnWidth = Screen::width;
        r.drawnHeight = Screen::height;
    }
    DrawContext ctx;
    ctx.sdl = r.renderer;
    ctx.screenWidth = Screen::width;
    ctx.screenHeight = Screen::height;
    Camera* cam = Camera::main();
    Color background{0, 0, 0, 1};
    // Without a usable camera the screen is cleared to black and the world is left out, but
    // widgets and overlays are still drawn. The size test also protects the division: a height of
    // 1080 and a size of 5.4 give 100 pixels per unit.
    if (cam && cam->isActiveAndEnabled() && cam->orthographicSize > 0) {
        ctx.hasCamera = true;
        ctx.cameraCenter = cam->gameObject()->position().xy();
        ctx.pixelsPerUnit = static_cast<float>(Screen::height) / (2 * cam->orthographicSize);
        background = cam->background;
    }
    // The clip rectangle is renderer state that outlives a frame, so one left set would cut off
    // this frame's drawing.
    SDL_RenderSetClipRect(r.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_NONE);
    // The clear is opaque whatever alpha the camera's background has.
    SDL_SetRenderDrawColor(r.renderer, Channel(background.r), Channel(background.g), Channel(background.b), 255);
    SDL_RenderClear(r.renderer);
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_BLEND);

    std::vector<Item> items;
    std::vector<ScreenOverlay*> overlays;
    for (ObjectId id : World::Roots())
        if (GameObject* o = World::Get(id)) CollectDrawables(o, items, overlays);
    // One covering overlay is enough to skip the world and the widgets; the overlays themselves
    // are all still drawn.
    bool covered = std::any_of(overlays.begin(), overlays.end(), [](const ScreenOverlay* ov) { return ov->Covers(); });
    if (ctx.hasCamera && !covered) {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.sequence < b.sequence;
        });
        for (Item& it : items) it.drawable->Draw(ctx);
    }
    if (Renderer::drawScreenWidgets && !covered) Renderer::drawScreenWidgets(ctx);
    // Overlays carry no sequence number, so the stable sort is what keeps those of equal order in
    // scene order.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const ScreenOverlay* a, const ScreenOverlay* b) { return a->order < b->order; });
    for (ScreenOverlay* ov : overlays) ov->DrawOverlay(ctx);
    if (Screen::drawCutouts) DrawCutouts(r.renderer);

    // From here the frame counts as drawn: ReadPixel depends on drawnOnce, and the caches hear of
    // the frame's end after overlays too have asked for their pictures.
    r.lastDrawCalls = ctx.drawCalls;
    r.framesDrawn++;
    r.drawnOnce = true;
    SpriteCache::EndFrame(Screen::width, Screen::height);
    TextRender::EndFrame(Screen::width, Screen::height);
}

// Returns a surface the caller must release with SDL_FreeSurface, or null on failure. Off screen
// it is the target itself with one more reference, so the release leaves the target alive; with a
// window it is a fresh copy of the pixels. In a window, call it before presenting, since the back
// buffer's content is not defined afterwards.
SDL_Surface* Capture() {
    RenderState& r = R();
    if (!r.renderer) return nullptr;
    if (r.target) {
        r.target->refcount++;
        return r.target;
    }
    int w = Screen::width, h = Screen::height;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(r.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

bool WritePng(SDL_Surface* s, const std::string& path) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // An error here is not reported by itself: if the folder is really missing, the save below
    // fails and logs the path.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (IMG_SavePNG(s, path.c_str()) != 0) {
        Log::Error("cannot write the screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void SavePending() {
    RenderState& r = R();
    if (r.pendingShots.empty()) return;
    // The list is taken before the capture, so a failed capture drops these requests instead of
    // trying them again on each frame. One capture serves all the waiting paths.
    auto shots = std::move(r.pendingShots);
    r.pendingShots.clear();
    SDL_Surface* s = Capture();
    if (!s) {
        Log::Error("cannot read the drawn frame for a screenshot");
        return;
    }
    for (auto& path : shots) WritePng(s, path);
    SDL_FreeSurface(s);
}

void DrawFrame() {
    // In the background the system has taken the drawing context away until the game is back.
    if (R().windowed && R().inBackground) return;
    // Keep this order: the pixels must be read after drawing and before presenting. A frame
    // skipped above leaves its pending screenshots waiting for the next one.
    Render();
    SavePending();
    if (R().windowed) SDL_RenderPresent(R().renderer);
}

// Returns null for keys the game does not take, and PumpEvents then queues nothing. The Android
// back key shares the name "Escape", so both reach the game as the same key.
const char* KeyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return "Escape";
        default: break;
    }
    if (k >= SDLK_a && k <= SDLK_z) {
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // SDL's letter codes are consecutive, so the difference is the index: SDLK_c gives 2,
        // which is "C".
        return letters[k - SDLK_a];
    }
    return nullptr;
}

// Mouse coordinates are in window units; the screen may have more pixels (high density).
Vec2 MousePoint(int x, int y) {
    RenderState& r = R();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(r.window, &ww, &wh);
    // An 800 unit wide window with 1600 pixels gives a factor of 2, so x 100 becomes 200. A window
    // without size falls back to 1, which avoids a division by zero.
    float sx = ww > 0 ? static_cast<float>(Screen::width) / ww : 1.0f;
    float sy = wh > 0 ? static_cast<float>(Screen::height) / wh : 1.0f;
    return {x * sx, y * sy};
}

void FocusLost() {
    if (Renderer::onFocusLost) Renderer::onFocusLost();
}

void SendAppEvent(AppEvent e) {
    for (auto& fn : EngineHooks::Get().appEvents) fn(e);
}

// The system sends "will enter" and then "did enter": the game pauses once.
void EnterBackground(AppEvent e) {
    RenderState& r = R();
    // The flag goes up with whichever event comes first and is cleared on return to the
    // foreground. Both events are still passed on to the app event listeners.
    if (!r.inBackground) {
        r.inBackground = true;
        FocusLost();
    }
    SendAppEvent(e);
}

// Pictures are made again from their files the next time they are drawn.
void DropTextures() {
    // Both caches let go of the renderer before either gets it back. Without a renderer there is
    // nothing to attach.
    RenderState& r = R();
    if (!r.renderer) return;
    SpriteCache::Attach(nullptr);
    TextRender::Attach(nullptr);
    SpriteCache::Attach(r.renderer);
    TextRender::Attach(r.renderer);
}

// The hooks are set even if Start fails. Render and SaveScreenshot check for a missing renderer
// themselves, so the engine can run on without drawing.
void StartModule(const EngineOptions& o) {
    if (!Renderer::Start(o)) Log::Error("drawing is off: nothing will be drawn");
    EngineHooks& h = EngineHooks::Get();
    h.draw = [] { DrawFrame(); };
    // Asks for a frame as long as screenshots are waiting.
    h.wantsDraw = [] { return !R().pendingShots.empty(); };
    h.screenshotNow = [](const std::string& path) { return Renderer::SaveScreenshot(path); };
    h.beforeFrame.push_back([] { Renderer::PumpEvents(); });
    // PumpEvents sends these events through the same list, so a lost device or low memory reaches
    // DropTextures by way of SendAppEvent.
    h.appEvents.push_back([](AppEvent e) {
        if (e == AppEvent::LowMemory || e == AppEvent::RenderTargetsReset || e == AppEvent::RenderDeviceReset)
            DropTextures();
    });
    SceneManager::SceneLoadedHooks().push_back([] { SpriteCache::SceneChanged(); });
}

void StopModule() { Renderer::Stop(); }

}  // namespace

bool Renderer::Start(const EngineOptions& o) {
    // Makes a second Start a restart: the old window and renderer are released before the state is
    // overwritten, which would otherwise lose the pointers to them.
    Stop();
    RenderState& r = R();
    r = RenderState{};
    // SDL reads this when a texture is created, so it has to be set before the caches make any;
    // "1" asks for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    r.touchOnly = o.touchOnly;
    if (!o.headless) {
        // Fingers are handled as fingers and the mouse as the mouse: no synthetic events.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // Makes Android's back button arrive as a key event, which KeyName maps, instead of
        // leaving the game.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("cannot open a window: ") + SDL_GetError());
            Device::Quit();
        } else {
            r.videoStarted = true;
            Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            r.window = SDL_CreateWindow("Repair Town", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::max(o.screenWidth, 160), std::max(o.screenHeight, 120), flags);
            if (r.window) {
                r.renderer = SDL_CreateRenderer(r.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
                // Falls back to SDL's software renderer when no accelerated one can be made.
                if (!r.renderer) r.renderer = SDL_CreateRenderer(r.window, -1, SDL_RENDERER_SOFTWARE);
            }
            if (!r.window || !r.renderer) {
                Log::Error(std::string("cannot open a window: ") + SDL_GetError());
                if (r.window) SDL_DestroyWindow(r.window);
                // Cleared so that Stop does not destroy the window again. Start goes on to the
                // off-screen image below, which gives code that still runs a renderer to work
                // with.
                r.window = nullptr;
                Device::Quit();
            } else {
                r.windowed = true;
                WarmUpDrawing(r.renderer);
                WindowWatch::Start(r.window);
                UpdateScreenSize();
            }
        }
    }
    if (!r.videoStarted) {
        // Headless: only the event queue, so that system events pushed into it arrive the same
        // way; Ctrl+C stays the shell's.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        r.eventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    }
    // Reached without a window by choice and also after a window failed to open. The software
    // renderer draws straight into the target's memory, which is why ReadPixel and Capture can use
    // that surface directly.
    if (!r.renderer) {
        Screen::width = std::max(o.screenWidth, 1);
        Screen::height = std::max(o.screenHeight, 1);
        r.target = SDL_CreateRGBSurfaceWithFormat(0, Screen::width, Screen::height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (r.target) r.renderer = SDL_CreateSoftwareRenderer(r.target);
        if (!r.renderer) {
            Log::Error(std::string("cannot make the off-screen image: ") + SDL_GetError());
            if (r.target) SDL_FreeSurface(r.target);
            r.target = nullptr;
            return false;
        }
    }
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_BLEND);
    SpriteCache::Attach(r.renderer);
    TextRender::Attach(r.renderer);
    r.started = true;
    return true;
}

void Renderer::Stop() {
    RenderState& r = R();
    if (!r.started && !r.renderer && !r.window && !r.target) return;
    // The order matters: the caches release their textures while the renderer still exists, the
    // renderer goes before its window, and the target goes after the renderer that draws into it.
    SpriteCache::Attach(nullptr);
    TextRender::Attach(nullptr);
    if (r.renderer) SDL_DestroyRenderer(r.renderer);
    if (r.window) SDL_DestroyWindow(r.window);
    // The window is already destroyed here; the pointer is just tested to know whether there was
    // one.
    if (r.window) WindowWatch::Settle();
    if (r.target) SDL_FreeSurface(r.target);
    if (r.videoStarted) SDL_Quit();  // all of SDL: the video part alone leaves its desktop bus link open
    else if (r.eventsStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    WindowWatch::Stop();
    // Also forgets pending screenshots, held fingers and the frame counts.
    r = RenderState{};
}

// Draws and presents at once, without the background test of DrawFrame; pending screenshots stay
// in the list.
void Renderer::Draw() {
    Render();
    if (R().windowed) SDL_RenderPresent(R().renderer);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    if (!R().renderer) {
        Log::Error("cannot write the screenshot " + path + ": drawing is off");
        return false;
    }
    // Draws a new frame for the picture, so framesDrawn goes up by one and the image shows the
    // scene as it is now.
    Render();
    SDL_Surface* s = Capture();
    bool ok = false;
    if (!s)
        Log::Error("cannot read the drawn frame for the screenshot " + path);
    else
        ok = WritePng(s, path);
    if (s) SDL_FreeSurface(s);
    if (R().windowed) SDL_RenderPresent(R().renderer);
    return ok;
}

void Renderer::ScreenshotAfterNextFrame(const std::string& path) { R().pendingShots.push_back(path); }

// Gives a default Pixel when drawing is off, no frame has been drawn yet, the point is outside the
// screen or the read fails.
Pixel Renderer::ReadPixel(int x, int y) {
    RenderState& r = R();
    Pixel p;
    if (!r.renderer || !r.drawnOnce || x < 0 || y < 0 || x >= Screen::width || y >= Screen::height) return p;
    if (r.target) {
        if (x >= r.target->w || y >= r.target->h) return p;
        SDL_LockSurface(r.target);
        // The pitch is in bytes and may be wider than the visible row, so the row is found in
        // bytes before it is read as 32-bit pixels.
        const Uint8* row = static_cast<const Uint8*>(r.target->pixels) + y * r.target->pitch;
        Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        SDL_UnlockSurface(r.target);
        SDL_GetRGBA(v, r.target->format, &p.r, &p.g, &p.b, &p.a);
        return p;
    }
    Uint32 v = 0;
    SDL_Rect one{x, y, 1, 1};
    // ARGB8888 packs alpha into the top byte: 0xFF336699 splits into a FF, r 33, g 66 and b 99.
    // The last argument is the pitch of a single pixel, 4 bytes.
    if (SDL_RenderReadPixels(r.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &v, 4) == 0) {
        p.a = static_cast<uint8_t>(v >> 24);
        p.r = static_cast<uint8_t>(v >> 16);
        p.g = static_cast<uint8_t>(v >> 8);
        p.b = static_cast<uint8_t>(v);
    }
    return p;
}

// Leaves ctx.sdl null and sets `looking`, so DrawSpriteQuad notes requests and draws nothing. They
// come in scene order, unsorted, and the same picture can be listed more than once.
std::vector<PictureRequest> Renderer::PicturesOf(const std::vector<GameObject*>& roots) {
    std::vector<PictureRequest> out;
    DrawContext ctx;
    ctx.looking = &out;
    ctx.screenWidth = Screen::width;
    ctx.screenHeight = Screen::height;
    // The objects' own camera, as Camera::main would find it once they run.
    Camera* cam = nullptr;
    for (GameObject* root : roots)
        for (Camera* c : root->GetComponentsInChildren<Camera>(false))
            if (c->enabled() && (!cam || (c->gameObject()->tag == "MainCamera" && cam->gameObject()->tag != "MainCamera")))
                cam = c;
    // Without a camera there is no scale for world sizes, so only the screen widgets are asked
    // below.
    if (cam && cam->orthographicSize > 0) {
        ctx.hasCamera = true;
        ctx.cameraCenter = cam->gameObject()->position().xy();
        ctx.pixelsPerUnit = static_cast<float>(Screen::height) / (2 * cam->orthographicSize);
        std::vector<Item> items;
        std::vector<ScreenOverlay*> overlays;
        for (GameObject* root : roots) CollectDrawables(root, items, overlays);
        // Sprites and texts only: other drawables may need their start to have run.
        for (Item& it : items) {
            if (auto* s = dynamic_cast<SpriteRenderer*>(it.drawable)) s->Draw(ctx);
            if (auto* t = dynamic_cast<TextLabel*>(it.drawable)) t->Draw(ctx);
        }
    }
    if (lookAtScreenWidgets) lookAtScreenWidgets(ctx, roots);
    return out;
}

bool Renderer::Prepare(const PictureRequest& p) {
    // An empty sprite name marks a text request, as NoteText leaves it. Text always reports true,
    // while a sprite passes on what the cache answers.
    if (p.sprite.empty()) {
        TextRender::Get(p.text, p.textStyle);
        return true;
    }
    return SpriteCache::Prepare(p.sprite, p.w, p.h, p.near, p.shown);
}

int Renderer::FramesDrawn() { return R().framesDrawn; }
int Renderer::LastDrawCalls() { return R().lastDrawCalls; }
bool Renderer::windowed() { return R().windowed; }
SDL_Renderer* Renderer::sdl() { return R().renderer; }
SDL_Window* Renderer::window() { return R().window; }

void Renderer::PumpEvents() {
    RenderState& r = R();
    // With neither a window nor an event queue of its own there is nothing to poll.
    if (!r.windowed && !r.eventsStarted) return;
    if (WindowWatch::Gone()) Device::Quit();
    // Done before the queue is read, because pointer positions are scaled by the current screen
    // size.
    UpdateScreenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Device::Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) Device::Quit();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusLost();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
                break;
            case SDL_APP_WILLENTERBACKGROUND: EnterBackground(AppEvent::WillEnterBackground); break;
            case SDL_APP_DIDENTERBACKGROUND: EnterBackground(AppEvent::DidEnterBackground); break;
            case SDL_APP_DIDENTERFOREGROUND:
                r.inBackground = false;
                SendAppEvent(AppEvent::DidEnterForeground);
                break;
            case SDL_APP_LOWMEMORY: SendAppEvent(AppEvent::LowMemory); break;
            case SDL_RENDER_TARGETS_RESET: SendAppEvent(AppEvent::RenderTargetsReset); break;
            case SDL_RENDER_DEVICE_RESET: SendAppEvent(AppEvent::RenderDeviceReset); break;
            case SDL_SYSWMEVENT:
                if (WindowWatch::IsDestroyEvent(e)) Device::Quit();  // gone from outside: as a close
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (r.touchOnly) break;
                // A mouse event that SDL made from a touch is dropped, as the finger events
                // already report it. Only the left button counts, and it acts as pointer 0.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::Queue(PointerEvent{e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Down : PointerEvent::Up,
                                          MousePoint(e.button.x, e.button.y), 0});
                break;
            case SDL_MOUSEMOTION:
                if (r.touchOnly) break;
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::Queue(PointerEvent{PointerEvent::Move, MousePoint(e.motion.x, e.motion.y), 0});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A finger keeps its pointer index from down to up. A new one takes the lowest
                // free index: with fingers on 0 and 1, lifting the first and touching again gives
                // 0, while the other stays 1.
                auto it = r.fingers.find(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && it == r.fingers.end()) {
                    auto used = [&](int index) {
                        for (auto& [id, i] : r.fingers)
                            if (i == index) return true;
                        return false;
                    };
                    int index = 0;
                    while (used(index)) ++index;
                    it = r.fingers.emplace(e.tfinger.fingerId, index).first;
                }
                // A move or lift of a finger whose press was not seen here has no pointer index
                // and is ignored.
                if (it == r.fingers.end()) break;
                // SDL gives finger positions as 0..1 of the window: 0.5 on a 1080 pixel wide
                // screen is 540.
                Vec2 p{e.tfinger.x * Screen::width, e.tfinger.y * Screen::height};
                PointerEvent::Type type = e.type == SDL_FINGERDOWN ? PointerEvent::Down
                                          : e.type == SDL_FINGERUP ? PointerEvent::Up
                                                                   : PointerEvent::Move;
                Input::Queue(PointerEvent{type, p, it->second});
                // Erased after the event is queued, because the index is read from this entry.
                if (e.type == SDL_FINGERUP) r.fingers.erase(it);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // A held key sends repeats; dropping them leaves one press and one release.
                if (e.key.repeat) break;
                if (r.touchOnly && e.key.keysym.sym != SDLK_AC_BACK) break;  // a phone's back key stays
                if (const char* name = KeyName(e.key.keysym.sym)) Input::Queue(KeyEvent{name, e.type == SDL_KEYDOWN});
                break;
            default: break;
        }
    }
}

RT_ENGINE_MODULE(render, 20, StartModule, StopModule);

}  // namespace rt
