// Drifting clouds: copies of random templates, each removed at the end box in the order made.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/driver.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/world.h"
#include "menus/cloud_animation.h"

using namespace rt;

namespace {

const std::string kCloudScene = RT_TEST_DIR "/fixtures/mainmenu_clouds.json";

CloudAnimation* Clouds() { return World::FindPath("Main Camera")->GetComponent<CloudAnimation>(); }

std::vector<GameObject*> LiveCloudCopies() {
    std::vector<GameObject*> out;
    GameObject* a = World::FindPath("Templates/CloudA");
    GameObject* b = World::FindPath("Templates/CloudB");
    for (GameObject* o : World::FindAllWithTag("cloud"))
        if (o != a && o != b) out.push_back(o);
    return out;
}

// Runs `seconds` and checks, every frame, that a cloud leaving the list was its first entry and
// that the rest kept their order. Returns how many clouds were removed.
int RunCheckingOrder(Driver& d, float seconds) {
    int removed = 0;
    int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        std::vector<ObjectRef> before = Clouds()->clouds;
        d.Step();
        const std::vector<ObjectRef>& after = Clouds()->clouds;
        // What is left of `before` must be a suffix of it (only the oldest leave), followed by
        // at most one new cloud.
        size_t gone = 0;
        while (gone < before.size() && !before[gone]) ++gone;
        for (size_t i = gone; i < before.size(); ++i)
            EXPECT_TRUE(static_cast<bool>(before[i])) << "a cloud that was not the oldest was removed";
        EXPECT_LE(after.size(), before.size() - gone + 1);
        for (size_t i = gone; i < before.size() && i - gone < after.size(); ++i)
            EXPECT_EQ(after[i - gone], before[i]);
        removed += static_cast<int>(gone);
    }
    return removed;
}

}  // namespace

TEST(SceneryClouds, TheRemovedCloudIsAlwaysTheOldestAndCloudsNeverPileUp) {
    Driver d;
    d.LoadSceneFile(kCloudScene);
    CloudAnimation* anim = Clouds();
    ASSERT_EQ(anim->clouds.size(), 1u);  // the first one at once
    GameObject* first = anim->clouds[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->localScale(), (Vec3{0.8f, 0.8f, 1}));
    EXPECT_GE(first->position().y, 2.0f);
    EXPECT_LE(first->position().y, 4.0f);

    int removed = RunCheckingOrder(d, 40);
    EXPECT_GT(removed, 10);
    // 23 units at 4 units/s take under 6 s; a new cloud comes at least every 0.5 s.
    EXPECT_LE(anim->clouds.size(), 13u);
    // Every cloud in the scene is on its way in the list, and every entry is alive.
    std::vector<GameObject*> copies = LiveCloudCopies();
    EXPECT_EQ(copies.size(), anim->clouds.size());
    for (ObjectRef& r : anim->clouds) {
        ASSERT_TRUE(static_cast<bool>(r));
        EXPECT_GT(r->position().x, -12.6f);  // none stuck past the box
    }
}

TEST(SceneryClouds, HeightsAndTemplatesVaryAndEveryCloudDrifts) {
    Driver d;
    d.LoadSceneFile(kCloudScene);
    std::set<int> heights;
    std::set<float> templateWidths;  // the two templates have colliders of different widths
    for (int i = 0; i < 20 * 60; ++i) {
        d.Step();
        for (ObjectRef& r : Clouds()->clouds) {
            heights.insert(static_cast<int>(r->position().y * 10));
            templateWidths.insert(r->GetComponent<BoxCollider2D>()->size.x);
        }
    }
    EXPECT_GT(heights.size(), 5u);
    EXPECT_EQ(templateWidths.size(), 2u);
    // Each cloud moves toward the box by speed x frame time, and keeps its height.
    ASSERT_FALSE(Clouds()->clouds.empty());
    GameObject* c = Clouds()->clouds.back().get();
    float x0 = c->position().x, y0 = c->position().y;
    d.Step(30);
    EXPECT_NEAR(c->position().x, x0 - 4 * 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(c->position().y, y0);
}

TEST(SceneryClouds, ACloudThatOvertakesAnOlderOneLeavesTheListWithoutStrandingOthers) {
    // A template that starts nearer the box: its copies can reach the box before older clouds
    // from the far template. Every cloud must still drift on to the box and go.
    Driver d;
    d.LoadSceneFile(kCloudScene);
    World::FindPath("Templates/CloudB")->SetPosition({-6, 3, 0});
    d.Seconds(30);
    std::vector<GameObject*> copies = LiveCloudCopies();
    EXPECT_EQ(copies.size(), Clouds()->clouds.size());
    for (ObjectRef& r : Clouds()->clouds) ASSERT_TRUE(static_cast<bool>(r));
    std::vector<std::pair<ObjectRef, float>> placed;
    for (GameObject* o : copies) placed.push_back({o->ref(), o->position().x});
    d.Step(5);
    for (auto& [ref, x0] : placed)
        if (GameObject* o = ref.get()) EXPECT_LT(o->position().x, x0) << "a cloud stopped drifting";
}
