// The advertising banner never covers what a child must see or touch: levels and minigames put it
// away, and the other scenes keep their buttons, pickable things and hints clear of its strip, on
// a tablet, a 16:9 screen and a tall phone. Runs over every scene of the catalogue that exists,
// so scenes added later are covered too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/advertising.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/placeholder_advertising.h"
#include "shell/scene_catalogue.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

struct Shape {
    int width, height;
    const char* name;
};

struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;  // screen pixels, y down
    bool Intersects(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Rect WidgetRect(const GameObject* o) {
    WidgetPlacement p;
    if (!UI::Layout(o, p)) return {};
    Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    return {c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

Rect WorldRect(const Bounds& b) {
    Vec2 a = WorldToScreen(b.min), c = WorldToScreen(b.max);
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

bool IsHintPicture(const std::string& path) { return path.rfind("common/hint-", 0) == 0; }

bool UnderPlaceholder(const GameObject* o) {
    for (const GameObject* p = o; p; p = p->parent())
        if (p->name == PlaceholderAdvertising::kLayerName) return true;
    return false;
}

// Everything on the screen that a child must see or touch, by path: widgets that take touches
// (but full-screen covers), enabled colliders, and hint pictures.
std::vector<std::pair<std::string, Rect>> ThingsToSeeOrTouch() {
    std::vector<std::pair<std::string, Rect>> out;
    World::ForEach(
        [&](GameObject* o) {
            if (!o->activeInHierarchy() || UnderPlaceholder(o)) return;
            bool touch = false;
            for (auto& c : o->components()) {
                if (!c->enabled()) continue;
                if (auto* g = dynamic_cast<WidgetGraphic*>(c.get()); g && g->CatchesTouches()) touch = true;
                if (dynamic_cast<PointerHandler*>(c.get())) touch = true;
            }
            auto* widget = o->GetComponent<Widget>();
            bool cover = widget && widget->anchorKind() == Anchor::Stretch;
            if (touch && !cover && UI::CanvasOf(o)) out.push_back({o->Path(), WidgetRect(o)});
            if (auto* img = o->GetComponent<Image>(); img && IsHintPicture(img->sprite.path))
                out.push_back({o->Path(), WidgetRect(o)});
            Bounds collider = ColliderBounds(o);
            if (collider.valid) out.push_back({o->Path(), WorldRect(collider)});
            for (SpriteRenderer* s : o->GetComponents<SpriteRenderer>())
                if (s->enabled() && IsHintPicture(s->sprite.path) && s->WorldBounds().valid)
                    out.push_back({o->Path(), WorldRect(s->WorldBounds())});
        },
        false);
    return out;
}

bool IsLevelOrMinigame(int sceneNumber) {
    // After the menu and the map come the levels (2 to 13) and the three minigames (14 to 16).
    return sceneNumber >= 2 && sceneNumber <= 16;
}

class BannerStrip : public ::testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(BannerStrip, LevelsAndMinigamesHideTheBannerAndNothingToTouchRestsUnderIt) {
    SceneLoader::SetAssetRoot(RT_ASSET_DIR);
    SceneLoader::IndexScenes();
    bool levelSeen = false;
    for (int n = 0; n < SceneCatalogue::kSceneCount; ++n) {
        const std::string name = SceneCatalogue::NameOf(n);
        if (SceneLoader::FileForScene(name).empty()) continue;
        SCOPED_TRACE(name + " at " + GetParam().name);
        ResetRunState();
        EngineOptions options;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        Driver d(options);
        Device::ForceReachability(true);
        Settings::SetInt("Consent", 1);
        // As the loading screen leaves it on the way in: the service is up and the banner shown.
        GameManager::mobAdsInitialized = true;
        GameManager::isBannerHide = false;
        auto& ads = dynamic_cast<RecordingAdvertising&>(AdvertisingService::Get());
        ads.ShowBanner();
        d.LoadScene(name);
        d.Seconds(4);

        if (IsLevelOrMinigame(n)) {
            levelSeen = true;
            EXPECT_FALSE(ads.bannerShown);
            continue;
        }
        // The menus keep their own layout clear of the strip, whether it is up or not.
        GameObject* strip = PlaceholderAdvertising::Layer()->Find("Banner");
        ASSERT_NE(strip, nullptr);
        strip->SetActive(true);
        Rect banner = WidgetRect(strip);
        ASSERT_GT(banner.bottom - banner.top, 10.0f);
        for (const auto& [path, rect] : ThingsToSeeOrTouch())
            EXPECT_FALSE(rect.Intersects(banner)) << path << " lies under the banner strip";
    }
    EXPECT_TRUE(levelSeen);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerStrip,
                         ::testing::Values(Shape{1024, 768, "4x3"}, Shape{1280, 720, "16x9"},
                                           Shape{1560, 720, "19x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
