#include "shell/screen_fader.h"

#include <algorithm>
#include <chrono>

#include "engine/audio/audio.h"
#include "engine/audio/voice.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/sprite_cache.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"
#include "shell/loading_scene.h"

using namespace rt;

void ScreenFader::Bind(FieldBinder& b) {
    b.Field("FadingTexture", FadingTexture);
    b.Field("FadingSpeed", FadingSpeed);
    b.Field("a", a);
    b.Field("Depth", Depth);
    b.Field("FadingDirection", FadingDirection);
    b.Method("sceneLoaded", [this](int direction) { sceneLoaded(direction); });
}

void ScreenFader::Awake() {
    instance = Ref<ScreenFader>(gameObject());
    ScreenOverlay* overlay = gameObject()->GetComponent<ScreenOverlay>();
    if (!overlay) overlay = gameObject()->AddComponent<ScreenOverlay>();
    overlay->sprite = FadingTexture;
    overlay->color = Color{1, 1, 1, 1};
    // A smaller depth draws further in front; overlays with a higher order draw on top.
    overlay->order = -Depth;
    overlay->opaque = true;  // common/screen-fader.svg is one opaque colour
    ShowOpacity();
}

namespace {
std::vector<GameObject*> Roots() {
    std::vector<GameObject*> roots;
    for (ObjectId id : World::Roots())
        if (GameObject* o = World::Get(id)) roots.push_back(o);
    return roots;
}
}  // namespace

bool ScreenFader::PrepareBehind() {
    if (!(Renderer::windowed() || LoadingScene::prepareHeadless)) return false;
    if (!looked_) {
        looked_ = true;
        std::vector<GameObject*> roots = Roots();
        pictures_ = Renderer::PicturesOf(roots);
        clips_ = Audio::ClipsOf(roots);
        lines_ = Voice::TextsOf(roots);
    }
    held_ += Time::unscaledDeltaTime;
    if (held_ > kMaxHoldSeconds) return false;
    // What is made is kept each frame; what found no room yet (the loading screen's textures go
    // after this scene's first frame) is tried again.
    bool waiting = false;
    for (size_t i = 0; i < prepared_; ++i)
        waiting |= !Renderer::Prepare(pictures_[i]);
    auto start = std::chrono::steady_clock::now();
    while (prepared_ < pictures_.size()) {
        const PictureRequest& p = pictures_[prepared_++];
        waiting |= !Renderer::Prepare(p);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
            LoadingScene::kPrepareMsPerFrame)
            return true;
    }
    while (clipsReady_ < clips_.size()) {
        Audio::Prepare(clips_[clipsReady_++]);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
            LoadingScene::kPrepareMsPerFrame)
            break;
    }
    while (clipsReady_ == clips_.size() && linesReady_ < lines_.size()) {
        Voice::Prepare(lines_[linesReady_++]);
        if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
            LoadingScene::kPrepareMsPerFrame)
            break;
    }
    if (prepared_ < pictures_.size() || clipsReady_ < clips_.size() || linesReady_ < lines_.size()) return true;
    // Only what finds no room is left: a few frames for the textures of the scene before to go,
    // then the scene shows and draws the rest (the cache keeps its budget by what it frees).
    stuck_ = waiting ? stuck_ + 1 : 0;
    if (!waiting || stuck_ > kRoomFrames) return false;
    // The camera may move while the fader holds: from now on the view as it is, so that the tiles
    // it left no longer count as on the screen and make room for those it came to.
    pictures_ = Renderer::PicturesOf(Roots());
    prepared_ = 0;
    return true;
}

bool ScreenFader::HoldCovered() {
    if (PrepareBehind()) return true;
    if (!(Renderer::windowed() || LoadingScene::prepareHeadless) || drawnBelow_) return false;
    drawnBelow_ = drawingBelow_ = true;
    DrawBelow(true);
    return true;
}

void ScreenFader::DrawBelow(bool draw) {
    if (ScreenOverlay* overlay = gameObject()->GetComponent<ScreenOverlay>()) overlay->drawBelow = draw;
}

void ScreenFader::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void ScreenFader::LateUpdate() {
    if (drawingBelow_) {  // the scene was drawn below the cover on the frame before: once is enough
        drawingBelow_ = false;
        DrawBelow(false);
    }
    if (FadingDirection < 0 && a >= 1 && HoldCovered()) return;  // still covered while pictures are made
    // The fader runs on scaled time, but a popup that stops time while the scene is still
    // clearing must not sit behind a frozen, half-dark cover: the clearing goes on in real time.
    const bool clearingWhileStopped = FadingDirection < 0 && Time::timeScale <= 0;
    const float dt = clearingWhileStopped ? Time::unscaledDeltaTime : Time::deltaTime;
    a = std::clamp(a + FadingDirection * FadingSpeed * dt, 0.0f, 1.0f);
    ShowOpacity();
}

void ScreenFader::ShowOpacity() {
    if (ScreenOverlay* overlay = gameObject()->GetComponent<ScreenOverlay>()) overlay->SetAlpha(a);
}

RT_REGISTER(ScreenFader);
