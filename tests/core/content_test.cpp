// Scene and prefab files: field binding, prefabs with overrides, and one clear message per fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/probe.h"
#include "engine/driver.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using namespace rt;
namespace fs = std::filesystem;

// Loads scene files through the driver and checks the objects and script fields that come out,
// then feeds in broken files and checks the error. The good fixtures cover binding by name,
// prefabs with overrides, repeated objects and references filled in by convention. Results are
// looked up by path in the one shared World, and the probe scripts write their lifecycle calls to
// the shared Journal. The broken files are written to the temporary folder from a table, one test
// for each row, and are loaded while a good scene is in place.
static const std::string kFixtures = RT_TEST_DIR "/fixtures/core/";

TEST(SceneFiles, FieldsPrefabsAndReferencesAreBoundByName) {
    Driver d;
    // The journal is shared between tests, so it is emptied before the load; the lines checked at
    // the end then come from this scene. No step follows the load, so Awake and Start have to run
    // within it.
    Journal::Clear();
    d.LoadSceneFile(kFixtures + "good_scene.json");
    EXPECT_EQ(d.SceneName(), "Core Fixture");
    GameObject* crane = World::FindPath("Crane");
    ASSERT_NE(crane, nullptr);
    auto* p = crane->GetComponent<ProbeScript>();
    EXPECT_EQ(p->count, 3);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->point, (Vec3{1, 2, 3}));
    EXPECT_NEAR(p->tint.g, 138 / 255.0f, 1e-5);
    EXPECT_EQ(p->words, (std::vector<std::string>{"lift", "drop"}));
    EXPECT_EQ(p->numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(p->target.get(), World::FindPath("Crane/Hook"));
    EXPECT_EQ(p->targets.size(), 2u);
    // An assertion that stops the test, because the next line reads the first entry and would run
    // past the end of an empty list.
    ASSERT_EQ(p->onPoke.size(), 1u);
    EXPECT_EQ(p->onPoke[0].arg.get(), World::FindPath("Crane/Hook"));
    EXPECT_FLOAT_EQ(crane->localRotation(), 15);
    EXPECT_EQ(crane->localScale(), (Vec3{2, 2, 2}));
    GameObject* hook = World::FindPath("Crane/Hook");
    // Hook is switched off in the scene, yet it was found by its path one line above: a path
    // lookup reaches inactive objects too.
    EXPECT_FALSE(hook->activeSelf());
    EXPECT_EQ(hook->tag, "indicator");
    EXPECT_EQ(hook->layer, "Crane");
    // The prefab: renamed, placed, with an override on its child; references stay inside it.
    GameObject* popup = World::FindPath("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->position(), (Vec3{5, 0, 0}));
    GameObject* button = World::FindPath("Popup/Button");
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(button->GetComponent<ProbeScript>()->count, 9);
    EXPECT_EQ(button->GetComponent<ProbeScript>()->target.get(), popup);  // "." is the prefab root
    // The references cross: the button points up at the root and the root points down at the
    // button. Both have to lead to the objects built for this scene, under the new name of the
    // root.
    EXPECT_EQ(popup->GetComponent<ProbeScript>()->target.get(), button);
    // Lifecycle ran for active objects only.
    EXPECT_NE(std::find(Journal::Lines().begin(), Journal::Lines().end(), "crane.Start"), Journal::Lines().end());
    EXPECT_EQ(std::find(Journal::Lines().begin(), Journal::Lines().end(), "button.Awake"), Journal::Lines().end());
}

TEST(SceneFiles, APrefabOfSeveralObjectsRepeatsParentsAndConventionalReferences) {
    Driver d;
    d.LoadSceneFile(kFixtures + "kit_scene.json");
    GameObject* board = World::FindPath("Board");
    GameObject* shelf = World::FindPath("Shelf");
    ASSERT_NE(board, nullptr);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(board->position(), (Vec3{1, 0, 0}));
    // Children given in an override are added after the prefab's own, nested prefabs included.
    ASSERT_EQ(board->childCount(), 4u);
    EXPECT_EQ(board->GetChild(0)->name, "Slot");
    EXPECT_EQ(board->GetChild(1)->name, "Panel");
    EXPECT_EQ(board->GetChild(2)->name, "Extra");
    EXPECT_EQ(board->GetChild(3)->name, "Sign");  // placed by "parent", after the prefab
    // The position read here is in world space, so it includes the board's own place at (1, 0, 0).
    EXPECT_EQ(World::FindPath("Board/Sign")->position(), (Vec3{1, 2, 0}));
    EXPECT_EQ(World::FindPath("Board/Panel/Button")->GetComponent<ProbeScript>()->count, 7);
    // A reference from one object of the prefab to another.
    EXPECT_EQ(shelf->GetComponent<ProbeScript>()->target.get(), World::FindPath("Board/Slot"));
    // Repeated rows: numbered on from row to row, offset from the object's position.
    const std::vector<Vec3> posts = {{-10, -1, 0}, {-8, -1, 0}, {-6, -1, 0}, {0, -1, 0}, {2, -0.5f, 0}};
    // The first row gives Post0 to Post2 at x = -10, -8 and -6. The second goes on with Post3 at x
    // = 0 and Post4 at x = 2, the last also half a unit higher, so a step can move along both
    // axes.
    for (size_t i = 0; i < posts.size(); ++i) {
        GameObject* post = World::FindPath("Post" + std::to_string(i));
        ASSERT_NE(post, nullptr) << i;
        EXPECT_EQ(post->position(), posts[i]) << i;
    }
    // Five copies end at Post4. No object keeps the plain name Post either, because the copies
    // take numbered names and no original is left beside them.
    EXPECT_EQ(World::FindPath("Post5"), nullptr);
    EXPECT_EQ(World::FindPath("Post"), nullptr);
    // A reference left out finds its conventional object; null and a path still win.
    auto home = [](const char* o) { return World::FindPath(o)->GetComponent<ProbeScript>()->home.get(); };
    EXPECT_EQ(home("Defaulted"), World::FindPath("Board/Slot"));
    EXPECT_EQ(home("Cleared"), nullptr);
    EXPECT_EQ(home("Chosen"), shelf);
}

TEST(SceneFiles, AConventionalReferenceStaysEmptyWithoutItsObjectAndNeverReachesTheOldScene) {
    Driver d;
    d.LoadSceneFile(kFixtures + "kit_scene.json");
    d.LoadSceneFile(kFixtures + "good_scene.json");  // no Board here; the last scene had one
    GameObject* crane = World::FindPath("Crane");
    ASSERT_NE(crane, nullptr);
    // With no Board in this scene the field ends up empty. That is no error, unlike a path written
    // in the file that leads nowhere, which stops the load.
    EXPECT_EQ(crane->GetComponent<ProbeScript>()->home.get(), nullptr);
}

TEST(SceneFiles, LoadingTheSameSceneAgainStartsItAfresh) {
    Driver d;
    d.LoadSceneFile(kFixtures + "good_scene.json");
    // A value the file does not hold, so reading 3 again at the end proves the object was built
    // anew and not reused.
    World::FindPath("Crane")->GetComponent<ProbeScript>()->count = 99;
    ObjectRef old(World::FindPath("Crane"));
    // This call only asks for the scene; the swap happens during the next step. Scripts may
    // therefore ask for a load in the middle of a frame and still use their objects until it ends.
    SceneManager::LoadSceneFile(kFixtures + "good_scene.json");
    EXPECT_TRUE(old);  // replaced at the end of the frame
    d.Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(World::FindPath("Crane")->GetComponent<ProbeScript>()->count, 3);
}

TEST(SceneFiles, AnUnknownSceneNameLogsAndKeepsTheCurrentScene) {
    Driver d;
    d.LoadSceneFile(kFixtures + "good_scene.json");
    // Emptied after the good load, so that the message found below can only come from the unknown
    // name.
    Log::Clear();
    SceneManager::LoadScene("No Such Scene");
    d.Step();
    EXPECT_TRUE(Log::Contains("no scene named 'No Such Scene'"));
    EXPECT_NE(World::FindPath("Crane"), nullptr);
}

// One faulty file: the case name, the text written to disk and the message it must produce. The
// name also becomes part of the temporary file name and of the test name, so it has to be unique
// and made of letters, digits and underscores.
struct BrokenCase {
    const char* name;
    const char* content;
    const char* message;  // the part of the message after the file name
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, StopsTheLoadWithOneMessageNamingFileObjectAndField) {
    Driver d;
    d.LoadSceneFile(kFixtures + "good_scene.json");
    fs::path file = fs::temp_directory_path() / (std::string("rt-broken-") + GetParam().name + ".json");
    std::ofstream(file) << GetParam().content;
    // Counted with the good scene in place, so even one object left over from the failed load
    // shows up as a difference.
    size_t before = World::ObjectCount();
    try {
        // Called directly and not through the driver, so the error reaches this test as an
        // exception. Only ContentError is caught; another type would escape and fail the test.
        SceneLoader::LoadFile(file.string());
        FAIL() << "loaded a broken file";
    } catch (const ContentError& e) {
        // The whole text is compared, not a part of it, so a change of wording in the loader or
        // the JSON library's parse error needs a change in the table.
        EXPECT_EQ(std::string(e.what()), file.string() + ": " + GetParam().message);
        EXPECT_EQ(e.file, file.string());
    }
    EXPECT_EQ(World::ObjectCount(), before);  // nothing half-built is left, the scene stays
    EXPECT_NE(World::FindPath("Crane"), nullptr);
    fs::remove(file);
}

// Some rows rest on numbers. The truncated text has 39 characters, so its end is reported at
// column 40. Two repeats of 600 make 1200 copies, over the limit of 1000 for one object. A row of
// 1000 holding 1000 posts each keeps to that limit twice but would make a million objects, over
// the total of 100000. The integer 4294967296 is 2 to the power 32, which would wrap to 0 in 32
// bits. The value 1e300 fits a double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenContent,
    ::testing::Values(
        BrokenCase{"truncated", R"({"scene": "X", "objects": [{"name": "A")",
                   "not valid JSON (parse error at line 1, column 40: syntax error while parsing object - unexpected end of input; expected '}')"},
        BrokenCase{"unknown_script", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                   "object 'A/B': field 'type': unknown component or script 'Nope'"},
        BrokenCase{"unknown_field", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "colour": 1}]}]})",
                   "object 'A': field 'colour': 'ProbeScript' has no field of that name"},
        BrokenCase{"wrong_type", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "count": "three"}]}]})",
                   "object 'A': field 'count': expected an integer, found a string"},
        BrokenCase{"bad_vector", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "point": [1]}]}]})",
                   "object 'A': field 'point': expected a list of 2 or 3 numbers, found a list"},
        BrokenCase{"dangling_reference", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "target": "A/Missing"}]}]})",
                   "object 'A': field 'target': no object at path 'A/Missing'"},
        BrokenCase{"unknown_method", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "onPoke": [{"target": "A", "method": "Jump"}]}]}]})",
                   "object 'A': field 'onPoke': no script on 'A' has a method 'Jump'"},
        BrokenCase{"missing_prefab", R"({"objects": [{"prefab": "no_such_prefab"}]})",
                   "field 'prefab': no prefab file '" RT_ASSET_DIR "/prefabs/no_such_prefab.json'"},
        BrokenCase{"unknown_object_key", R"({"objects": [{"name": "A", "postion": [1, 2]}]})",
                   "object 'A': field 'postion': unknown object key"},
        BrokenCase{"no_objects", R"({"scene": "X"})", "field 'objects': expected a list of objects"},
        BrokenCase{"several_roots_renamed", R"({"objects": [{"prefab": "../../tests/fixtures/core/kit_prefab", "name": "B"}]})",
                   "object 'B': field 'name': a prefab of several objects takes only \"overrides\" (\"Root/child\": {changes})"},
        BrokenCase{"override_nowhere", R"({"objects": [{"prefab": "../../tests/fixtures/core/kit_prefab", "overrides": {"Board/Nope": {"active": false}}}]})",
                   "field 'overrides': the prefab has no object 'Board/Nope'"},
        BrokenCase{"repeat_no_count", R"({"objects": [{"name": "P", "repeat": {"step": [1, 0]}}]})",
                   "object 'P': field 'repeat': expected a \"count\" of 1 or more"},
        BrokenCase{"repeat_too_many", R"({"objects": [{"name": "P", "repeat": [{"count": 600}, {"count": 600}]}]})",
                   "object 'P': field 'repeat': at most 1000 copies"},
        BrokenCase{"copies_of_copies", R"({"objects": [{"name": "Row", "repeat": {"count": 1000},
                       "children": [{"name": "Post", "repeat": {"count": 1000}}]}]})",
                   "object 'Row': more than 100000 objects"},
        BrokenCase{"huge_number", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "speed": 1e300}]}]})",
                   "object 'A': field 'speed': the number is too large"},
        BrokenCase{"huge_integer", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript", "count": 4294967296}]}]})",
                   "object 'A': field 'count': the integer is too large"},
        BrokenCase{"parent_later", R"({"objects": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
                   "object 'A': field 'parent': no object at path 'B' before this one"},
        BrokenCase{"parent_nested", R"({"objects": [{"name": "A", "children": [{"name": "C", "parent": "A"}]}]})",
                   "object 'A/C': field 'parent': only objects at the top of a scene take a \"parent\""},
        BrokenCase{"missing_sprite", R"({"objects": [{"name": "A", "components": [{"type": "ProbeScript"}], "children": [{"name": "S", "components": [{"type": "Camera", "orthographicSize": true}]}]}]})",
                   "object 'A/S': field 'orthographicSize': expected a number, found a bool"}),
    [](const auto& info) { return std::string(info.param.name); });
