// The lighthouse level through input alone on a 16:9 screen, a 4:3 tablet and a 19.5:9 phone:
// the trees lifted away by the crane, the cement made in the popup, the cracks filled one after
// another and painted over, the parts put on, and the lamp mended until it shines; the level then
// ends and its next button opens the map, which shows the lighthouse repaired.
#include <gtest/gtest.h>

#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/world.h"
#include "engine/render/text_render.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/widget.h"
#include "shell/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/levels/lighthouse_play.h"
#include "tests/support/fresh_run.h"

using namespace rt;

class LighthousePlaythrough : public ::testing::TestWithParam<ScreenShape> {};

TEST_P(LighthousePlaythrough, EveryTaskThenTheNextButtonOpensTheMap) {
    ResetRunState();
    Driver d(OnScreen(GetParam()));
    d.LoadScene(LighthousePlay::kScene);
    LighthousePlay play(d);
    LightHouseScript* l = play.level();
    ASSERT_NE(l, nullptr);
    const std::string shot = std::string("lighthouse-") + GetParam().name + "-";
    play.shots = shot;
    d.Seconds(1.5f);
    play.Shot(shot + "1-text");

    // Task 1: the crane stays in view while it is steered along the shore.
    ASSERT_TRUE(play.WaitForSteering());
    play.Shot(shot + "2-crane");
    GameObject* cam = World::FindPath("Main Camera");
    float half = cam->GetComponent<Camera>()->HalfWidth();
    std::vector<ObjectRef> trees = l->fallenTrees;
    bool inView = true;
    while (!l->fallenTrees.empty()) {
        ASSERT_TRUE(play.WaitForSteering());
        size_t before = l->fallenTrees.size();
        ASSERT_TRUE(play.SteerOnto(l->fallenTrees.back().get()));
        float x = l->crane->position().x;
        inView = inView && x >= cam->position().x - half && x <= cam->position().x + half;
        ASSERT_TRUE(d.Until([&] { return l->fallenTrees.size() < before; }, 20));
    }
    EXPECT_TRUE(inView);
    for (const ObjectRef& t : trees) EXPECT_FALSE(t->activeInHierarchy()) << t->name;
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "3-trees-cleared");

    // Task 2: every heap and the water into the mixer.
    ASSERT_TRUE(d.Until([&] { return l->useShovel && !l->stop; }, 40));
    play.Shot(shot + "4-cement-popup");
    ASSERT_TRUE(play.MakeCement());
    EXPECT_TRUE(l->itemsToPut.empty());
    ASSERT_TRUE(d.Until([&] { return l->useCementTool && !l->stop; }, 40));
    EXPECT_FALSE(l->cementMakingPopUp->activeInHierarchy());
    play.Shot(shot + "5-cracks");

    // Task 3: each crack fills only while it is rubbed; the others wait untouched.
    std::vector<ObjectRef> cracks = l->crackArea;
    for (size_t n = 0; n < cracks.size(); ++n) {
        ASSERT_TRUE(play.FillCrack(n == 0)) << "crack " << n;
        for (size_t i = 0; i < cracks.size(); ++i)
            EXPECT_FLOAT_EQ(play.PatchAlpha(cracks[i]), i <= n ? 1.0f : 0.0f) << "crack " << i << " after " << n;
    }
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "6-cracks-filled");
    auto textShown = [&] { return l->textObject->localScale().x == 1; };
    ASSERT_TRUE(d.Until(textShown, 20));
    play.Shot(shot + "7-text-painting");

    // Task 4: each crack painted over until neither the patch nor the crack shows.
    ASSERT_TRUE(d.Until([&] { return l->usePaintTool && !l->stop; }, 40));
    play.Shot(shot + "7-painting");
    EXPECT_FALSE(l->cementTool->activeInHierarchy() && std::abs(l->cementTool->position().x) < 12);
    ASSERT_TRUE(play.PaintCracks());
    for (const ObjectRef& c : cracks) {
        EXPECT_FLOAT_EQ(play.PatchAlpha(c), 0) << c->name;
        EXPECT_FLOAT_EQ(c->GetComponent<SpriteRenderer>()->color.a, 0) << c->name;
    }
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "8-painted");
    ASSERT_TRUE(d.Until(textShown, 20));
    play.Shot(shot + "9-text-parts");

    // Task 5: each part onto its outline; the outline then shows the part for good.
    std::vector<ObjectRef> parts = l->itemsToPutOn, outlines = l->itemsArea;
    ASSERT_TRUE(d.Until([&] { return l->putItems && !l->stop; }, 40));
    play.Shot(shot + "9-parts");
    ASSERT_TRUE(play.PlaceParts());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_FALSE(parts[i]->activeSelf()) << parts[i]->name;
        auto* s = outlines[i]->GetComponent<SpriteRenderer>();
        EXPECT_TRUE(s->enabled()) << outlines[i]->name;
        EXPECT_FLOAT_EQ(s->color.a, 1) << outlines[i]->name;
    }
    ASSERT_TRUE(d.Until([&] { return l->cheerTextObject->localScale().x == 1; }, 20));
    play.Shot(shot + "10-parts-on");
    ASSERT_TRUE(d.Until(textShown, 20));
    d.Seconds(6);  // the second text of the lamp
    play.Shot(shot + "11-text-lamp");
    {
        // The lamp the texts speak of, and the whole mended top, show below the texts' plate.
        GameObject* label = l->textObject.get();
        Text* t = label->GetComponent<Text>();
        WidgetPlacement box;
        ASSERT_TRUE(UI::Layout(label, box));
        TextStyle style;
        style.pixelSize = t->fontSize * box.canvasScale;
        style.outlinePixels = t->outlineWidth * box.canvasScale;
        style.wrapPixels = box.ScreenSize().x - 2 * style.outlinePixels;
        style.balance = t->balanceLines;
        Camera* view = cam->GetComponent<Camera>();
        for (const std::string& text : l->textToShowForTask[5]) {
            float plateBottom = box.ScreenCenter().y + TextRender::Measure(text, style).y / 2 +
                                (0.4f * t->platePadding + 5) * box.canvasScale;
            for (GameObject* o : {l->lightObject.get(), outlines.front().get()}) {
                float top = view->WorldToScreenPoint(Vec3(0, ColliderBounds(o).max.y, 0)).y;
                EXPECT_GT(top, plateBottom) << o->name << " under \"" << text << "\"";
            }
        }
    }

    // Task 6: the lamp mended in its popup; the lighthouse shines in the dark.
    ASSERT_TRUE(play.RepairLamp());
    EXPECT_FALSE(l->lightRepairPopUp->activeSelf());
    EXPECT_TRUE(l->lightObject->GetChild(0)->activeSelf());
    EXPECT_TRUE(l->lightObject->GetChild(1)->activeSelf());
    EXPECT_TRUE(l->darkObject->activeSelf());

    ASSERT_TRUE(play.WaitForNextButton());
    play.Shot(shot + "12-end");
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
    EXPECT_EQ(l->taskCount, 6);
    // The view shows the mended lighthouse, still shining, when the next button comes.
    EXPECT_NEAR(cam->position().x, 0, 0.01f);
    EXPECT_TRUE(l->darkObject->activeInHierarchy());
    d.TapWidget("Canvas/NextButton");
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "LoadingScene"; }, 5));
    EXPECT_EQ(LoadingScene::SceneNumber, 1);
    ASSERT_TRUE(d.Until([&] { return d.SceneName() == "2. Selection Scene"; }, 10));
}

INSTANTIATE_TEST_SUITE_P(Screens, LighthousePlaythrough, ::testing::ValuesIn(kPlaythroughScreens),
                         [](const auto& info) { return std::string(info.param.name); });
