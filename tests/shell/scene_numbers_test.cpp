// Scene numbers in content are checked against the scene catalogue, button calls can carry an
// integer, and the menu music's conventional name is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "menus/selection_script.h"
#include "shell/go_to_next_scene_script.h"
#include "shell/screen_fader.h"
#include "shell_env.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {
// A scene file of one object with one component, and a button calling a method of it.
std::string SceneWith(const std::string& name, const std::string& component, const std::string& call = "") {
    // The name goes into the path, so cases with different names do not overwrite each other's
    // files. Deleting the file is left to the caller.
    fs::path file = fs::temp_directory_path() / ("rt-scene-numbers-" + name + ".json");
    // The call is a complete JSON object placed in the onClick list. The text starts with a comma
    // because it continues the objects list after the camera; an empty call adds no button at all.
    std::string button = call.empty() ? "" : R"(, {"name": "Button", "components": [{"type": "Button", "onClick": [)" + call + "]}]}";
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before its path is returned. The component sits on "Main Camera", which is why the
    // calls name that object as their target.
    std::ofstream(file) << R"({"scene": "Numbers", "objects": [{"name": "Main Camera", "components": [)" << component
                        << "]}" << button << "]}";
    return file.string();
}

// Gives the bare problem text of a refused load, or an empty string when the file loads.
// Exceptions of other types pass through and fail the test.
std::string LoadProblem(const std::string& file) {
    try {
        SceneLoader::LoadFile(file);
    } catch (const ContentError& e) {
        // The problem leaves out the file and the place in it, which what() includes; expected
        // texts can then be written without the temporary path.
        return e.problem;
    }
    return "";
}
}  // namespace

class SceneNumbers : public ::testing::Test {
protected:
    ShellAssets assets{{"shell_level_end.json"}};  // only the loading and the factory scenes have files
    Driver d{ShellOptions(assets)};
};

TEST_F(SceneNumbers, ANumberOutsideTheCatalogueOrAMismatchedArgumentStopsTheLoad) {
    struct Case {
        const char* name;
        std::string component, call, problem;
    };
    // These prefixes stop right before the value, so each case supplies the value and the closing
    // brace: next + "18}" becomes a whole component with sceneNumber 18.
    const std::string next = R"({"type": "GoToNextSceneScript", "sceneNumber": )";
    const std::string map = R"({"type": "SelectionScript", "sceneNumberOfContent": )";
    const std::string fader = R"({"type": "ScreenFader"})";
    // The first three rows put a number outside the catalogue into a field, a list and a button's
    // call. The next two give an integer method no argument and a plain method an unwanted one;
    // the last has a string where an integer belongs.
    const std::vector<Case> cases = {
        {"next_button", next + "18}", "", "scene number 18 is not in the scene catalogue"},
        {"map_items", map + "[2, -1]}", "", "scene number -1 is not in the scene catalogue"},
        {"minigame", map + "[]}", R"({"target": "Main Camera", "method": "MinigamePressed", "arg": 40})",
         "scene number 40 is not in the scene catalogue"},
        {"number_to_plain", fader, R"({"target": "Main Camera", "method": "sceneLoaded"})",
         "method 'sceneLoaded' takes an integer as \"arg\""},
        {"number_to_none", map + "[]}", R"({"target": "Main Camera", "method": "HomeButtonPressed", "arg": 1})",
         "method 'HomeButtonPressed' takes no number as \"arg\""},
        {"string_number", next + "\"2\"}", "", "expected an integer, found a string"},
    };
    for (const Case& c : cases) {
        std::string file = SceneWith(c.name, c.component, c.call);
        EXPECT_EQ(LoadProblem(file), c.problem) << c.name;
        fs::remove(file);
    }
}

// The content check wants every scene number to lead to a scene file, in a field, a list or a
// button's call; loading for play takes it (the loading screen says so when asked for it).
TEST_F(SceneNumbers, ASceneOfTheCatalogueWithoutAFileIsAFaultOfTheCheck) {
    struct Case {
        const char* name;
        std::string component, call, where;
    };
    // Number 7 is in the catalogue but has no file among these assets, so the number itself is
    // valid and only the missing file can be the fault. In the list, 2 does have a file, which
    // leaves 7 as the one reported.
    const std::vector<Case> cases = {
        {"next_button", R"({"type": "GoToNextSceneScript", "sceneNumber": 7})", "", "object 'Main Camera': field 'sceneNumber'"},
        {"map_items", R"({"type": "SelectionScript", "sceneNumberOfContent": [2, 7]})", "",
         "object 'Main Camera': field 'sceneNumberOfContent'"},
        {"button_call", R"({"type": "SelectionScript"})", R"({"target": "Main Camera", "method": "MinigamePressed", "arg": 7})",
         "object 'Button': field 'onClick'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = SceneWith(c.name, c.component, c.call);
        std::string fault;
        try {
            SceneLoader::CheckFile(file);
        } catch (const ContentError& e) {
            // The full text is wanted here, since the test also checks that the file, the object
            // and the field are named. A button's call is blamed on the button's onClick, not on
            // the target object.
            fault = e.what();
        }
        EXPECT_EQ(fault, file + ": " + c.where + ": scene number 7 ('8. House Demolition Scene') has no scene file");
        // The same file goes through the ordinary load without a problem, which shows that the
        // missing scene file is a matter for CheckFile alone.
        EXPECT_EQ(LoadProblem(file), "");
        fs::remove(file);
    }

    // The counterpart: scene 2 is the factory scene, which has a file here. Without this, a check
    // that refused every number would pass the cases above.
    std::string built = SceneWith("built", R"({"type": "GoToNextSceneScript", "sceneNumber": 2})");
    EXPECT_NO_THROW(SceneLoader::CheckFile(built));
    fs::remove(built);
}

TEST_F(SceneNumbers, AButtonPassesItsIntegerToTheMethod) {
    // The fader starts at -1, so the 1 read after the click can only come from the button's
    // integer reaching sceneLoaded.
    std::string file = SceneWith("fader", R"({"type": "ScreenFader", "FadingDirection": -1})",
                                 R"({"target": "Main Camera", "method": "sceneLoaded", "arg": 1})");
    d.LoadSceneFile(file);
    World::FindPath("Button")->GetComponent<Button>()->Click();
    EXPECT_EQ(World::FindPath("Main Camera")->GetComponent<ScreenFader>()->FadingDirection, 1);
    fs::remove(file);
}

// The reference resolves and its object has an AudioSource, so the name is all that is left to
// object to. The load refuses it at once, before the music switch and volume could silently miss
// the object.
TEST_F(SceneNumbers, TheMenuMusicMustCarryTheNameTheVolumeRulesLookFor) {
    fs::path file = fs::temp_directory_path() / "rt-scene-numbers-music.json";
    std::ofstream(file) << R"({"scene": "M", "objects": [
        {"name": "Main Camera", "components": [{"type": "MainMenuScript", "bgMusicInstance": "Music"}]},
        {"name": "Music", "components": [{"type": "AudioSource"}]}]})";
    EXPECT_EQ(LoadProblem(file.string()),
              "the menu music is object 'Music', but the music switch and volume find the music by the name \"BGMusic\"");
    fs::remove(file);
}
