#include "shell/screen_fader.h"

#include <algorithm>

#include "engine/render/screen_overlay.h"
#include "engine/time/clock.h"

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
    ShowOpacity();
}

void ScreenFader::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void ScreenFader::LateUpdate() {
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
