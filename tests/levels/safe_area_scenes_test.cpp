// Every scene on a phone with a cut-out and rounded corners, 4:3 to 21:9: corner buttons, edge
// panels and texts (what hangs on an edge or in the safe area of a canvas) are shown inside the
// safe area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/driver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"
#include "shell/scene_catalogue.h"
#include "tests/support/fresh_run.h"

using namespace rt;

namespace {

// The child of its canvas that `o` hangs under (itself when it is one); null outside a canvas.
const GameObject* CanvasChild(const GameObject* o) {
    for (; o && o->parent(); o = o->parent())
        if (o->parent()->GetComponent<Canvas>()) return o;
    return nullptr;
}

bool KeptSafe(const GameObject* top) {
    const Widget* w = top->GetComponent<Widget>();
    Anchor a = w && w->enabled() ? w->anchorKind() : Anchor::Center;
    return a != Anchor::Center && a != Anchor::Stretch;
}

struct Case {
    int w, h;
    int insets[4];
    const char* name;
};

}  // namespace

TEST(SafeAreaScenes, CornerButtonsAndTextsStayInsideTheSafeArea) {
    const Case cases[] = {{1024, 768, {24, 24, 24, 24}, "tablet 4:3"},
                          {1280, 720, {80, 0, 0, 30}, "phone 16:9"},
                          {2340, 1080, {130, 0, 40, 60}, "phone 19.5:9"},
                          {2520, 1080, {0, 0, 140, 60}, "phone 21:9 turned over"}};
    // Every numbered scene that has been built.
    ResetRunState();
    std::vector<std::string> scenes;
    for (int n = 0; n < 18; ++n) {
        std::string name = SceneCatalogue::NameOf(n);
        if (!name.empty() && !SceneLoader::FileForScene(name).empty()) scenes.push_back(name);
    }
    ASSERT_GE(scenes.size(), 5u);
    for (const Case& c : cases) {
        for (const std::string& scene : scenes) {
            SCOPED_TRACE(std::string(c.name) + ", " + scene);
            ResetRunState();
            EngineOptions o;
            o.screenWidth = c.w;
            o.screenHeight = c.h;
            for (int i = 0; i < 4; ++i) o.insets[i] = c.insets[i];
            Driver d(o);
            d.LoadScene(scene);
            d.Seconds(5);  // intros done, the first task text up
            const float x0 = c.insets[0], y0 = c.insets[1], x1 = c.w - c.insets[2], y1 = c.h - c.insets[3];
            int checked = 0;
            World::ForEach([&](GameObject* obj) {
                const GameObject* top = CanvasChild(obj);
                if (!top || !KeptSafe(top)) return;  // hidden ones too: they show where they are
                if (!obj->GetComponent<Image>() && !obj->GetComponent<Text>()) return;
                WidgetPlacement p;
                if (!UI::Layout(obj, p)) return;
                // Buttons that scale in at the end of an intro are checked at their full size.
                if (p.scale.x <= 0.01f || p.scale.y <= 0.01f) p.scale = {1, 1};
                Vec2 a = p.LocalToScreen(p.size * -0.5f), b = p.LocalToScreen(p.size * 0.5f);
                const float l = std::min(a.x, b.x), r = std::max(a.x, b.x);
                const float t = std::min(a.y, b.y), bo = std::max(a.y, b.y);
                EXPECT_TRUE(l >= x0 - 0.5f && r <= x1 + 0.5f && t >= y0 - 0.5f && bo <= y1 + 0.5f)
                    << obj->Path() << " spans x " << l << ".." << r << ", y " << t << ".." << bo;
                ++checked;
            });
            EXPECT_GT(checked, 0);
        }
    }
}
