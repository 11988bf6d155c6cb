// Every text of the rocket car battle (instructions, cheers, the try-again card) fits its box in
// at most two lines with no word alone on a line, inside the screen and clear of every button,
// on a tablet, a 16:9 screen and a tall phone.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/render/text_render.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "tests/minigames/battle_play.h"
#include "tests/minigames/minigame_env.h"

using namespace rt;

namespace {

// Edges in screen pixels. The comparisons are strict, so boxes that only touch do not intersect:
// one ending at x = 100 and one starting at x = 100 are clear of each other.
struct Rect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool Intersects(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

// Turns the layout's centre and size into edges. A widget that has no layout gives the all-zero
// Rect, which cannot intersect a box whose left edge is at 0 or more.
Rect ScreenRect(const GameObject* o) {
    WidgetPlacement p;
    if (!UI::Layout(o, p)) return {};
    Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    return {c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

// Climbs the parents starting from `o` itself, so an object counts as within itself.
bool Within(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Counts runs of characters between whitespace: "Go  now!" gives 2 despite the double space, and
// an empty line gives 0.
int Words(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    int n = 0;
    while (in >> w) ++n;
    return n;
}

// Lays `text` out in the label at full size, the way it shows, against the buttons on screen.
void CheckText(GameObject* label, const std::string& text) {
    SCOPED_TRACE("\"" + text + "\" in " + label->Path());
    std::vector<std::pair<std::string, Rect>> buttons;
    World::ForEach(
        [&](GameObject* o) {
            // Only what is shown on a canvas can be in the way. The label and its children are
            // left out, since they would always overlap their own box.
            if (!o->activeInHierarchy() || !UI::CanvasOf(o) || Within(o, label)) return;
            for (auto& c : o->components())
                if (c->enabled() && dynamic_cast<PointerHandler*>(c.get())) {
                    // The return after the first enabled handler lists a widget once, however many
                    // handlers it carries.
                    buttons.push_back({o->Path(), ScreenRect(o)});
                    return;
                }
        },
        false);
    // The label's scale feeds into its layout, so it is set to 1 just for the measurement. The
    // result stays in `p`, and the game's own scale is put back before anything else runs.
    const Vec3 scale = label->localScale();
    label->SetLocalScale(Vec3(1, 1, 1));
    WidgetPlacement p;
    ASSERT_TRUE(UI::Layout(label, p));
    label->SetLocalScale(scale);
    const Vec2 c = p.ScreenCenter(), s = p.ScreenSize();
    const Rect box{c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
    for (const auto& [path, rect] : buttons) EXPECT_FALSE(box.Intersects(rect)) << "under " << path;
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, static_cast<float>(p.screenWidth));
    Text* t = label->GetComponent<Text>();
    TextStyle style;
    // Font size and outline are in canvas units, while the box is in pixels. At a canvas scale of
    // 1.5, a size of 40 becomes 60 pixels.
    style.pixelSize = t->fontSize * p.canvasScale;
    style.outlinePixels = t->outlineWidth * p.canvasScale;
    // The outline takes room on both sides: a box 400 pixels wide with a 3 pixel outline leaves
    // 394 for the words.
    style.wrapPixels = box.right - box.left - 2 * style.outlinePixels;
    style.balance = t->balanceLines;
    const std::vector<std::string> lines = TextRender::Wrap(text, style);
    EXPECT_LE(lines.size(), 2u);
    // A text that fits on one line may be a single word; the rule on lone words holds only once it
    // wraps.
    if (lines.size() > 1) {
        for (const std::string& line : lines) EXPECT_GE(Words(line), 2) << "a lone word: \"" << line << "\"";
    }
    const Vec2 size = TextRender::Measure(text, style);
    // Half a pixel of excess is tolerated: 400.4 passes in a box of 400, 400.6 does not.
    EXPECT_LE(size.x, box.right - box.left + 0.5f);
    EXPECT_LE(size.y, box.bottom - box.top + 0.5f);
}

// `name` becomes the end of the test's name, so it may hold only letters, digits and underscores
// and must differ between shapes.
struct Shape {
    int width, height;
    const char* name;
};
class BattleTexts : public ::testing::TestWithParam<Shape> {};

}  // namespace

TEST_P(BattleTexts, FitTwoBalancedLinesClearOfTheButtons) {
    MinigameAssets assets;
    Driver d(FreshMinigameRun(assets, GetParam().width, GetParam().height));
    d.LoadScene(BattlePlay::kScene);
    d.Step();
    Minigame1Script* game = BattlePlay::game();
    for (const std::string& text : game->textToShowForTask1) CheckText(game->textObject.get(), text);
    for (const std::string& text : game->cheerTextToShow) CheckText(game->cheerTextObject.get(), text);
    // The card is switched on directly, without losing a battle. This comes last because any
    // buttons of the pop-up then join those CheckText collects, and would count against the texts
    // above.
    game->losePopUp->SetActive(true);
    GameObject* card = d.Find("Canvas/LosePopUp/Panel/Text");
    CheckText(card, card->GetComponent<Text>()->text);
}

INSTANTIATE_TEST_SUITE_P(Screens, BattleTexts,
                         ::testing::Values(Shape{1024, 768, "4x3"}, Shape{1280, 720, "16x9"},
                                           Shape{2340, 1080, "19x9"}),
                         [](const auto& info) { return std::string(info.param.name); });
