// Texts in even lines, and texts on a plate that shows nothing of the scene between the words.
#include <sstream>

#include "engine/render/text_render.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"
#include "render_fixture.h"

using namespace rt;

namespace {
class TextLines : public RenderFixture {
protected:
    void SetUp() override {
        Start(1920, 1080);
        MakeCamera();
        canvas = World::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* canvas = nullptr;
};

int Words(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    int n = 0;
    while (in >> w) ++n;
    return n;
}
}  // namespace

TEST_F(TextLines, BalancedLinesKeepTheirNumberAndLeaveNoWordAlone) {
    Renderer::Draw();  // the font is open once the renderer is
    TextStyle style;
    style.pixelSize = 64;
    const std::string text = "Bump into every rock on the road to smash it!";
    style.wrapPixels = TextRender::Measure("Bump into every rock on the road to smash", style).x + 4;
    std::vector<std::string> greedy = TextRender::Wrap(text, style);
    ASSERT_EQ(greedy.size(), 2u);
    EXPECT_EQ(greedy[1], "it!");  // what the plain wrap does
    style.balance = true;
    std::vector<std::string> even = TextRender::Wrap(text, style);
    ASSERT_EQ(even.size(), 2u);
    for (const std::string& line : even) EXPECT_GE(Words(line), 3) << line;
    TextStyle one = style;
    one.wrapPixels = 0;
    float a = TextRender::Measure(even[0], one).x, b = TextRender::Measure(even[1], one).x;
    EXPECT_LT(std::abs(a - b), 0.35f * std::max(a, b));
    // A text that fits one line stays one line.
    EXPECT_EQ(TextRender::Wrap("Super!", style).size(), 1u);
}

TEST_F(TextLines, OnAPlateTheGapBetweenWordsShowsNothingOfTheSceneBehind) {
    // A dark line of the scenery (a cloud's edge, say) runs right through the text.
    GameObject* line = World::Create("Line", canvas);
    auto* w = line->AddComponent<Widget>();
    w->size = {1920, 16};
    line->AddComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* label = World::Create("Label", canvas);
    label->AddComponent<Widget>()->size = {1200, 200};
    Text* t = label->AddComponent<Text>();
    t->text = "oo oo";  // two equal words: the gap is at the centre
    t->fontSize = 120;
    t->outlineWidth = 8;
    Renderer::Draw();
    EXPECT_EQ(At(960, 540), kRed);  // between the words the line shows through
    t->plateColor = {0, 0, 1, 1};
    Renderer::Draw();
    EXPECT_EQ(At(960, 540), kBlue);
    // Far from the text the scene is as it was.
    EXPECT_EQ(At(100, 540), kRed);
}
