// Content: the shared clips, the inline form in a scene file, and broken content caught at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/driver.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace rt;
namespace fs = std::filesystem;

// Drives effects and animations from content files on disk. Files go one of two ways: a checker or
// SceneLoader::CheckFile only validates them, or Driver loads a scene, advances it by frames, and
// the tests read positions, scales and particle counts off the live objects. Broken content has to
// surface as a ContentError whose text, file and object path are compared.
TEST(FxContent, EveryAnimationFileChecksOut) {
    auto& checkers = SceneLoader::FolderCheckers();
    ASSERT_TRUE(checkers.count("animations"));  // --check-content runs it too
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator(SceneLoader::AssetPath("animations"))) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        EXPECT_NO_THROW(checkers["animations"](entry.path().string())) << entry.path();
    }
    // Without this count an empty folder would pass, since the loop would have nothing to check.
    EXPECT_GT(files, 0);
    // The showcase of every kind of effect (render it with --scene-file to look at them).
    EXPECT_NO_THROW(SceneLoader::CheckFile(std::string(RT_TEST_DIR) + "/fx/fixtures/fx_showcase.json"));
}

TEST(FxContent, SceneFileUsesSharedClipsAndEffects) {
    Driver d;
    d.LoadSceneFile(std::string(RT_TEST_DIR) + "/fx/fixtures/fx_scene.json");
    GameObject* hint = d.Find("Crate/Hint");
    ASSERT_TRUE(hint);
    // hint-bounce lifts the hint above where the scene put it and brings it back.
    float highest = 0;
    for (int i = 0; i < 48; ++i) {
        d.Step(1);
        highest = std::max(highest, hint->localPosition().y);
        EXPECT_GE(hint->localPosition().y, 1.5f - 1e-5f);
    }
    EXPECT_NEAR(highest, 1.8f, 0.01f);
    // World x compared exactly: the clip may move y only.
    EXPECT_EQ(hint->position().x, 2.0f);

    GameObject* button = d.Find("Button");
    auto* pulse = button->GetComponent<Animator>();
    d.Seconds(0.3f);
    EXPECT_EQ(button->localScale(), Vec3(1, 1, 1));  // disabled in the scene: still
    pulse->SetEnabled(true);
    d.Seconds(0.3f);
    EXPECT_GT(button->localScale().x, 1.02f);

    // The sparks lived through the steps above, so a new load brings their burst back. The
    // pointers taken from the first load are not used past here.
    d.LoadSceneFile(std::string(RT_TEST_DIR) + "/fx/fixtures/fx_scene.json");  // fresh sparks
    auto* sparks = d.Find("Sparks")->GetComponent<ParticleSystem>();
    // No step follows the load, so the burst must already be out when LoadSceneFile returns.
    EXPECT_EQ(sparks->particleCount(), 10u);  // played on awake
    for (auto& p : sparks->particles()) EXPECT_EQ(p.position, Vec2(-3, 0));
    d.Seconds(0.5f);
    EXPECT_EQ(sparks->particleCount(), 0u);
}

TEST(FxContent, BrokenEffectsStopTheLoadNamingFileObjectAndField) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // Each row breaks one rule, and expected is a piece of the message, not all of it. The
    // ParticleSystem rows carry a burst of 5 so that the "emits nothing" error cannot come up in
    // place of the one wanted; only the row for that error leaves it out.
    const Case cases[] = {
        {R"({"type": "Animator", "clip": "no-such-clip"})", "field 'clip': "},
        {R"({"type": "Animator", "clip": "pulse", "controller": "pulse"})", "either a clip or a controller"},
        {R"({"type": "Animator", "controller": "pulse"})", "an animation clip, not a controller"},
        {R"({"type": "Animator", "clip": "pulse", "looping": true})", "field 'looping'"},
        {R"({"type": "ParticleSystem", "burst": 5, "palette": ["#FFC21A", "yellow"]})", "'yellow' is not a colour"},
        {R"({"type": "ParticleSystem", "burst": 5, "lifetime": [0, 1]})", "field 'lifetime'"},
        {R"({"type": "ParticleSystem", "burst": 5, "spread": 400})", "field 'spread'"},
        {R"({"type": "ParticleSystem"})", "emits nothing"},
        {R"({"type": "ParticleSystem", "burst": 5, "drawLayer": "Top_Layer"})", "unknown draw layer 'Top_Layer'"},
        {R"({"type": "ParticleSystem", "burst": 5, "sprite": "common/no-such-particle.svg"})", "no sprite file"},
    };
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("rt_fx_content_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : cases) {
        fs::path file = dir / "broken.json";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before CheckFile opens it. Every case overwrites the same file.
        std::ofstream(file) << R"({"scene": "broken", "objects": [{"name": "Effects", "children": [)"
                            << R"({"name": "Thing", "components": [)" << c.component << "]}]}]}";
        try {
            SceneLoader::CheckFile(file.string());
            // Records the failure without leaving the test, so the remaining cases still run and
            // the folder is still removed.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
            EXPECT_EQ(e.file, file.string()) << what;
            // The path joins parent and child names with a slash; the component sits one level
            // down to prove that nesting is reported.
            EXPECT_EQ(e.objectPath, "Effects/Thing") << what;
        }
    }
    fs::remove_all(dir);
}

TEST(FxContent, GalleryShowsAnEffectAndAnAnimation) {
    Driver d;
    d.LoadSceneFile(std::string(RT_TEST_DIR) + "/fixtures/gallery.json");
    auto* confetti = d.Find("GalleryConfetti")->GetComponent<ParticleSystem>();
    GameObject* hint = d.Find("GalleryHint");
    ASSERT_TRUE(confetti && hint && hint->GetComponent<Animator>());
    // Starts from the height after loading, so the maximum is right even if the hint never moves.
    float highest = hint->localPosition().y;
    for (int i = 0; i < 30; ++i) {
        d.Step(1);
        highest = std::max(highest, hint->localPosition().y);
    }
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_GT(confetti->particleCount(), 12u);  // the burst and the stream after it
    EXPECT_GT(highest, 2.7f);                  // the hint bounces up from 2.5
}
