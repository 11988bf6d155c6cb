#include "shell/screen_fader.h"

#include <algorithm>

#include "engine/time/clock.h"

using namespace rt;

void ScreenFader::Bind(FieldBinder& b) {
    b.Field("FadingTexture", FadingTexture);
    b.Field("FadingSpeed", FadingSpeed);
    b.Field("a", a);
    b.Field("Depth", Depth);
    b.Field("FadingDirection", FadingDirection);
}

void ScreenFader::Awake() { instance = Ref<ScreenFader>(gameObject()); }

void ScreenFader::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void ScreenFader::LateUpdate() {
    a = std::clamp(a + FadingDirection * FadingSpeed * Time::deltaTime, 0.0f, 1.0f);
}

RT_REGISTER(ScreenFader);
