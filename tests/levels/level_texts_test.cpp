// Every task and cheer text of every level fits its screen: inside its box, clear of the corner
// buttons, in at most two lines and with no word left alone on a line, on a tablet, a 16:9
// screen and a tall phone. Runs over every scene of the catalogue that exists.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/render/text_render.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "levels/level_frame.h"
#include "shell/camera_controller_independent_script.h"
#include "shell/game_manager.h"
#include "shell/scene_catalogue.h"

using namespace rt;

namespace {

// One screen to test on, in pixels. The name goes into the test's name and into failure messages.
struct Shape {
    int width, height;
    const char* name;
};

// A box in screen pixels with y growing downwards, so top is the smaller number.
struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    // The comparisons are strict, so boxes that merely share an edge do not intersect.
    bool Intersects(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Turns a centre and a size into edges: centre (512, 100) and size (800, 200) give left 112, top
// 0, right 912, bottom 200.
Rect ScreenRect(const WidgetPlacement& p) {
    Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    return {c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

// Counts pieces parted by white space, so punctuation stays with its word: "Lift the box!" is 3,
// and an empty line is 0.
int Words(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    int n = 0;
    while (in >> w) ++n;
    return n;
}

// Every widget a finger can press, by path.
std::vector<std::pair<std::string, Rect>> Buttons() {
    std::vector<std::pair<std::string, Rect>> out;
    World::ForEach(
        [&](GameObject* o) {
            // Hidden objects and those outside a canvas cannot lie over a text on the screen, so
            // they are passed over.
            if (!o->activeInHierarchy() || !UI::CanvasOf(o)) return;
            for (auto& c : o->components())
                if (c->enabled() && dynamic_cast<PointerHandler*>(c.get())) {
                    WidgetPlacement p;
                    if (UI::Layout(o, p)) out.push_back({o->Path(), ScreenRect(p)});
                    // Returns from the lambda for this object, so one with two handlers is listed
                    // once.
                    return;
                }
        },
        false);
    return out;
}

// Shows `text` in the label as the level would (full size) and checks how it lays out.
void CheckText(GameObject* label, const std::string& text, const std::vector<std::pair<std::string, Rect>>& buttons) {
    SCOPED_TRACE("\"" + text + "\" in " + label->Path());
    Text* t = label->GetComponent<Text>();
    ASSERT_NE(t, nullptr);
    Vec3 scale = label->localScale();
    // A label may stand at scale 0 until its text pops in, which would give an empty box that
    // passes the overlap checks. It is measured at full size and then put back.
    label->SetLocalScale(Vec3(1, 1, 1));
    WidgetPlacement p;
    ASSERT_TRUE(UI::Layout(label, p));
    label->SetLocalScale(scale);
    Rect box = ScreenRect(p);
    for (const auto& [path, rect] : buttons) EXPECT_FALSE(box.Intersects(rect)) << "the text's box lies under " << path;
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, static_cast<float>(p.screenWidth));

    TextStyle style;
    // Font size and outline are in canvas units, and the canvas scale turns them into pixels: 40
    // at a scale of 1.5 is 60.
    style.pixelSize = t->fontSize * p.canvasScale;
    style.outlinePixels = t->outlineWidth * p.canvasScale;
    // The outline takes room on both sides, so a box 800 wide with a 3 pixel outline wraps at 794.
    style.wrapPixels = box.right - box.left - 2 * style.outlinePixels;
    style.balance = t->balanceLines;
    std::vector<std::string> lines = TextRender::Wrap(text, style);
    EXPECT_LE(lines.size(), 2u) << "shorten it";
    // A text that fits on one line may be a single word; the rule is about words left over by a
    // wrap.
    if (lines.size() > 1) {
        for (const std::string& line : lines) EXPECT_GE(Words(line), 2) << "a lone word: \"" << line << "\"";
    }
    Vec2 size = TextRender::Measure(text, style);
    // Half a pixel is allowed for rounding.
    EXPECT_LE(size.x, box.right - box.left + 0.5f);
    EXPECT_LE(size.y, box.bottom - box.top + 0.5f);
}

class LevelTexts : public ::testing::TestWithParam<Shape> {};

}  // namespace

// Loads the scenes one after another on the given screen and checks the texts straight from the
// level's lists, without playing through the tasks.
TEST_P(LevelTexts, TaskAndCheerTextsFitTwoBalancedLinesClearOfTheCornerButtons) {
    SceneLoader::SetAssetRoot(RT_ASSET_DIR);
    SceneLoader::IndexScenes();
    int texts = 0;
    for (int n = 0; n < SceneCatalogue::kSceneCount; ++n) {
        const std::string name = SceneCatalogue::NameOf(n);
        if (SceneLoader::FileForScene(name).empty()) continue;
        SCOPED_TRACE(name + " at " + GetParam().name);
        // Static state outlives a driver, so it is reset before each scene is loaded.
        GameManager::ResetState();
        CameraControllerIndependentScript::stop = false;
        EngineOptions options;
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        // Built anew for each scene, because the screen size is handed over at construction.
        Driver d(options);
        d.LoadScene(name);
        for (LevelScript* level : World::FindAll<LevelScript>(true)) {
            // Collected after the scene has loaded, so the corner buttons are those of this scene
            // at this screen size.
            std::vector<std::pair<std::string, Rect>> buttons = Buttons();
            if (GameObject* label = level->textObject.get(); label && level->frame.textForm == LevelScript::TextForm::Single) {
                // A single-text level shows the text its label holds in the scene.
                Text* t = label->GetComponent<Text>();
                // An empty label is not counted, so it cannot help satisfy the check on the total
                // at the end.
                if (t && !t->text.empty()) {
                    CheckText(label, t->text, buttons);
                    ++texts;
                }
            }
            if (GameObject* label = level->textObject.get())
                for (const auto& list : level->textToShowForTask)
                    for (const std::string& text : list) {
                        CheckText(label, text, buttons);
                        ++texts;
                    }
            if (GameObject* label = level->cheerTextObject.get())
                for (const std::string& text : level->cheerTextToShow) {
                    CheckText(label, text, buttons);
                    ++texts;
                }
        }
    }
    // Without this the test would pass when no scene was found at all.
    EXPECT_GT(texts, 0);
}

// gtest allows only letters, digits and underscores in these names, hence "4x3" and not "4:3".
INSTANTIATE_TEST_SUITE_P(Screens, LevelTexts,
                         ::testing::Values(Shape{1024, 768, "4x3"}, Shape{1280, 720, "16x9"},
                                           Shape{2340, 1080, "19x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
