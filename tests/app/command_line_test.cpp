// The program itself: exit codes and messages for bad input, and repeatable headless runs.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "app_run.h"
#include "engine/platform/byte_source.h"

TEST(CommandLine, BadArgumentsGiveAMessageAndANonZeroExit) {
    // The --insets rows cover too few numbers, a negative number and text after a valid number.
    // The last row names a replay file that does not exist, yet expects the complaint about
    // combining the two options, so that check has to come before the file is opened.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--headless --seconds", "--seconds needs a value"},
        {"--headless --seconds abc", "--seconds needs a number"},
        {"--headless --window 12", "--window needs WxH"},
        {"--headless --scene 42", "no scene number 42"},
        {"--headless --seed -3", "--seed needs a whole number"},
        {"--headless --insets 10,20,30", "--insets needs L,T,R,B"},
        {"--headless --insets 10,-1,0,0", "--insets needs L,T,R,B"},
        {"--headless --insets 1,2,3,4x", "--insets needs L,T,R,B"},
        {"--headless --replay /nonexistent/replay.json", "cannot open the replay file"},
        {"--monkey many", "--monkey needs a whole number"},
        {"--monkey 3 --replay /nonexistent/replay.json", "no --replay with it"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Exec(c.args);
        // Only a non-zero code is asked for here; the tests on scene files and replay files
        // further down expect exact codes.
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(CommandLine, BrokenSceneFilesExitNonZeroNamingTheFile) {
    fs::path dir = TempDir("broken");
    std::string good = Slurp(RT_TEST_DIR "/fixtures/core/good_scene.json");
    // Every truncation of a valid scene, and a few garbage files, must give a message, not a crash.
    std::vector<std::string> contents = {"", "\xff\xfe", "[]", "{\"objects\": 5}", "{\"objects\": [{}]}",
                                         "{\"objects\": [{\"name\": \"A\", \"components\": [7]}]}"};
    // Cuts at 1, then in steps of a twelfth of the length: a scene of 1200 bytes is cut at 1, 101,
    // 201 and so on to 1101, which gives 12 pieces, none of them the whole file. The fixture has
    // to be at least 12 bytes long for the step to be above 0.
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 12) contents.push_back(good.substr(0, cut));
    int index = 0;
    for (auto& text : contents) {
        fs::path file = dir / ("scene-" + std::to_string(index++) + ".json");
        std::ofstream(file) << text;
        // The settings file lies in the scratch folder, so the runs leave the user's own settings
        // alone.
        RunResult r = Exec("--headless --seconds 0.1 --settings " + (dir / "s.json").string() + " --scene-file " + file.string());
        SCOPED_TRACE(text);
        EXPECT_EQ(r.code, 1);
        // The path differs for each content, so finding it shows that the message is about this
        // very file.
        EXPECT_NE(r.output.find(file.string()), std::string::npos) << r.output;
        // A sanitizer report can end the program with a non-zero code as well, so the exit code
        // alone would not tell a clean refusal from a memory error.
        EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

TEST(CommandLine, TheSameReplayAndSeedGiveTheSameState) {
    fs::path dir = TempDir("replay");
    // A press, a drag, a release and a key that is still held at the end. The last event comes at
    // 0.8 s, well inside the 1.5 s the program runs.
    std::ofstream(dir / "replay.json") << R"({"events": [
        {"t": 0.2, "type": "down", "x": 1.0, "y": 2.0, "world": true},
        {"t": 0.5, "type": "move", "x": 3.0, "y": 2.0, "world": true},
        {"t": 0.7, "type": "up"},
        {"t": 0.8, "type": "key", "key": "Left", "down": true}]})";
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Whatever the first run saved must not reach the second, or the two would start from
        // different settings.
        fs::remove(dir / "s.json");
        fs::path dump = dir / ("dump" + std::to_string(i) + ".json");
        RunResult r = Exec("--headless --seed 7 --seconds 1.5 --settings " + (dir / "s.json").string() +
                     " --scene-file " RT_TEST_DIR "/fixtures/core/plain_scene.json --replay " +
                     (dir / "replay.json").string() + " --dump-state " + dump.string());
        ASSERT_EQ(r.code, 0) << r.output;
        dumps[i] = Slurp(dump);
    }
    // The whole text is compared, so a state dump may hold nothing that differs from run to run,
    // such as the time of day or its own file name.
    EXPECT_EQ(dumps[0], dumps[1]);
    // Slurp gives an empty string for a file that is not there, and two empty dumps would be
    // equal; a known object in the dump rules that out.
    EXPECT_NE(dumps[0].find("\"path\": \"Crane/Hook\""), std::string::npos);
    fs::remove_all(dir);
}

TEST(CommandLine, WaveRecordsWhatWasPlayed) {
    fs::path dir = TempDir("wave");
    std::ofstream(dir / "s.json") << R"({"Consent": 1})";
    RunResult r = Exec("--headless --seconds 2 --scene 0 --settings " + (dir / "s.json").string() + " --wave " +
                       (dir / "menu.wav").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::string wav = Slurp(dir / "menu.wav");
    ASSERT_GT(wav.size(), 44u + 44100u);  // a header and more than half a second of 16-bit sound
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    bool sound = false;
    // Starts behind the 44-byte header, whose own values could pass for sound, and stops at the
    // first sample louder than 300. The low byte comes first: 0x2C 0x01 is 300 and does not count,
    // 0x2D 0x01 is 301 and does. Going through uint8_t keeps a byte such as 0xFF from filling the
    // high bits with its sign, and the cast to int16_t then restores the sign of the whole sample.
    for (size_t i = 44; i + 1 < wav.size() && !sound; i += 2)
        sound = std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8))) > 300;
    EXPECT_TRUE(sound) << "the menu music is in the file";
    fs::remove_all(dir);
}

// --check-content wants a fitting voice line for every spoken text: a changed task text or label
// fails until tools/voice_lines.sh made its line, and so does a line longer than its text shows.
TEST(CommandLine, CheckContentWantsAFittingVoiceLineForEverySpokenText) {
    fs::path dir = TempDir("voice");
    const fs::path assets = RT_ASSET_DIR;
    // These folders are only read, so links to the real ones will do. The scenes folder is made
    // anew because its files are rewritten below, and writing through a link would change the real
    // assets.
    for (const char* d : {"sprites", "sounds", "prefabs", "animations", "fonts", "voice"})
        fs::create_directory_symlink(assets / d, dir / d);
    fs::create_symlink(assets / "manifest.json", dir / "manifest.json");
    fs::create_directories(dir / "scenes");
    // Changes every spoken Text and the first task text of each scene.
    std::function<void(nlohmann::json&, const std::function<void(nlohmann::json&)>&)> walk =
        [&](nlohmann::json& j, const std::function<void(nlohmann::json&)>& change) {
            if (j.is_object()) {
                // The change is made before the descent, so the walk goes on through the object as
                // it stands after the change.
                change(j);
                for (auto& [k, v] : j.items()) walk(v, change);
            } else if (j.is_array()) {
                for (auto& v : j) walk(v, change);
            }
        };
    // Reads from the real assets each time, not from an earlier copy, so a second call for the
    // same file replaces the first copy and carries over none of its changes.
    auto copyScene = [&](const std::string& file, const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json doc = nlohmann::json::parse(Slurp(assets / "scenes" / file));
        walk(doc, change);
        std::ofstream(dir / "scenes" / file) << doc.dump(1);
    };
    auto spokenText = [](nlohmann::json& c) { return c.value("type", "") == "Text" && c.value("spoken", false); };
    // First copies the scenes with a change that does nothing.
    for (const std::string& file : rt::ByteSource::ListFiles((assets / "scenes").string(), ".json"))
        copyScene(fs::path(file).filename().string(), [](nlohmann::json&) {});
    RunResult ok = Exec("--check-content --assets " + dir.string());
    // This is the baseline: parsing and writing the scenes again must not fail the check by
    // itself, so that the failures further down come from the three edits.
    EXPECT_EQ(ok.code, 0) << ok.output;

    copyScene("factory_rescue.json", [](nlohmann::json& c) {
        // The test for the key is needed because indexing a missing key of a JSON object adds it,
        // which would put this field on each object of the scene. Only the first text of the list
        // changes.
        if (c.contains("textToShowForTask1")) c["textToShowForTask1"][0] = "Oh no! Something new to fix!";
    });
    copyScene("selection.json", [&](nlohmann::json& c) {
        if (spokenText(c)) c["text"] = "Pick a place to mend!";
    });
    copyScene("loading.json", [&](nlohmann::json& c) {
        // The text stays the same, so its voice line is still found; it is the 0.2 s of showing
        // that is now too short for it.
        if (spokenText(c)) c["shownFor"] = 0.2;
    });
    RunResult r = Exec("--check-content --assets " + dir.string());
    // One run has to report all three problems, so the check may not stop at the first.
    EXPECT_EQ(r.code, 1);
    // The last message ends before the measured length, so a new recording of that line does not
    // break the test.
    for (const char* want : {"factory_rescue.json: object 'Main Camera': field 'textToShowForTask1': \"Oh no! "
                             "Something new to fix!\" has no voice line: run tools/voice_lines.sh",
                             "selection.json: object 'Canvas/Title/Text': field 'text': \"Pick a place to mend!\" "
                             "has no voice line",
                             "loading.json: object 'Canvas/CaptionPlate/LoadingCaption': field 'text': its voice line lasts"})
        EXPECT_NE(r.output.find(want), std::string::npos) << want << "\n" << r.output;
    fs::remove_all(dir);
}

namespace {
// An assets folder of its own: the real sprites, sounds, animations and fonts beside the given
// scene and prefab files and a manifest of `listed` scenes.
fs::path AssetsWith(const std::string& name, const std::map<std::string, std::string>& files,
                    const std::string& manifest) {
    fs::path root = TempDir(name);
    for (const char* dir : {"sprites", "sounds", "animations", "fonts"})
        fs::create_directory_symlink(fs::path(RT_ASSET_DIR) / dir, root / dir);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "prefabs");
    // The file names are relative to the root and have to begin with scenes/ or prefabs/, the two
    // folders made above; a stream into a folder that does not exist would write nothing and raise
    // no error.
    for (auto& [file, text] : files) std::ofstream(root / file) << text;
    std::ofstream(root / "manifest.json") << manifest;
    return root;
}

// Each step adds an object and an array, two levels of JSON. Inside a scene file, which adds an
// object and an array of its own, Nested(40) comes to 2 + 80 + 1 = 83 levels and stays under the
// limit of 100, while Nested(3000) goes far beyond it.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"name\": \"N\", \"children\": [";
    s += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}
}  // namespace

TEST(CommandLine, FilesThatCannotBeReadGiveTheUsualMessageAtStartAndInTheCheck) {
    fs::path root = AssetsWith("badfiles",
                               {{"scenes/huge.json", R"({"scene": "Huge", "objects": [{"name": "A", "position": [1e999, 0]}]})"},
                                {"scenes/name.json", R"({"scene": "Name", "objects": [{"name": "Crane", "children": [{"name": {"x": 1}}]}]})"},
                                {"scenes/loop.json", R"({"scene": "Loop", "objects": [{"name": "L", "prefab": "loop"}]})"},
                                {"scenes/long.json", R"({"scene": "Long", "objects": [{"name": "P", "prefab": ")" +
                                                         std::string(5000, 'p') + "\"}]}"},
                                {"scenes/deep.json", "{\"scene\": \"Deep\", \"objects\": [" + Nested(3000) + "]}"},
                                {"scenes/wide.json", "{\"scene\": \"Wide\", \"objects\": [" + Nested(40) + "]}"}},
                               R"({"scenes": {"Huge": "scenes/huge.json", "Name": "scenes/name.json", "Loop": "scenes/loop.json",
                                  "Long": "scenes/long.json", "Deep": "scenes/deep.json", "Wide": "scenes/wide.json",
                                  "Folder": "scenes/folder.json", "Zero": "scenes/zero.json"}})");
    // A folder with the name of a scene file: the name and the existence look right, only the kind
    // is wrong.
    fs::create_directory(root / "scenes/folder.json");
    // Reading this device has no end, so the program has to refuse it by its kind before it reads.
    fs::create_symlink("/dev/zero", root / "scenes/zero.json");
    // A link that points to itself. Opening it fails with the system's own error text, which the
    // expected message for loop.json quotes.
    fs::create_symlink(root / "prefabs/loop.json", root / "prefabs/loop.json");
    const std::string scenes = (root / "scenes").string();
    // The column in the first message is counted from 1: the bracket after "position" is character
    // 57 of the line and 1e999 begins at 58, so editing that scene's text moves the number. The
    // message for long.json is matched only up to the first letters of its 5000-letter prefab
    // name.
    struct Case {
        const char* file;
        std::string message;
        std::string inCheck;  // empty: the same message
    } cases[] = {
        {"huge.json", scenes + "/huge.json: a number too large (1e999) at line 1, column 58", ""},
        {"name.json", scenes + "/name.json: object 'Crane': field 'name': expected a name (a string), found an object", ""},
        {"loop.json", scenes + "/loop.json: object 'L': field 'prefab': prefab file '" + root.string() +
                          "/prefabs/loop.json': Too many levels of symbolic links", ""},
        {"long.json", scenes + "/long.json: object 'P': field 'prefab': prefab file '" + root.string() + "/prefabs/ppp", ""},
        {"deep.json", scenes + "/deep.json: nested deeper than 100 levels", ""},
        // A folder or a device is not listed among the files; the check finds it through the manifest.
        {"folder.json", scenes + "/folder.json: is a folder, not a file",
         "manifest.json: object 'Folder': field 'scenes': 'scenes/folder.json': is a folder, not a file"},
        {"zero.json", scenes + "/zero.json: is not a regular file",
         "manifest.json: object 'Zero': field 'scenes': 'scenes/zero.json': is not a regular file"},
    };
    const std::string settings = " --settings " + (root / "s.json").string();
    // A single check covers the whole folder, and each case below looks for its own message in
    // that one output. A bad file must therefore not keep the check from going on to the others.
    RunResult check = Exec("--check-content --assets " + root.string());
    EXPECT_EQ(check.code, 1) << check.output;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = Exec("--headless --seconds 0.1 --assets " + root.string() + settings + " --scene-file " +
                           scenes + "/" + c.file);
        EXPECT_EQ(r.code, 1) << r.output;
        // The printed part is cut to a fixed length because the output can carry very long names.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 2000);
        for (const RunResult* run : {&r, &check}) {
            EXPECT_EQ(run->output.find("AddressSanitizer"), std::string::npos) << run->output.substr(0, 2000);
            // The phrase stands in reports of the undefined behaviour sanitizer, and "terminate"
            // in what the C++ runtime prints for an exception that nobody caught.
            EXPECT_EQ(run->output.find("runtime error"), std::string::npos) << run->output.substr(0, 2000);
            EXPECT_EQ(run->output.find("terminate"), std::string::npos) << run->output.substr(0, 2000);
        }
        const std::string& inCheck = c.inCheck.empty() ? c.message : c.inCheck;
        EXPECT_NE(check.output.find(inCheck), std::string::npos) << check.output.substr(0, 4000);
    }
    // Started by its name through the manifest, which also lists the broken files: those entries
    // must not stop a good scene from running.
    RunResult wide = Exec("--headless --seconds 0.1 --assets " + root.string() + settings + " --scene Wide");
    EXPECT_EQ(wide.code, 0) << wide.output.substr(0, 2000);  // deep enough for real content
    fs::remove_all(root);
}

// The manifest lists every scene file, and every scene number leads to one: the catalogue's
// scenes and the numbers in content (here a next button to the house demolition, unlisted).
TEST(CommandLine, TheCheckKeepsTheSceneManifestHonest) {
    // Only A is in order. C leads to a file that holds scene B, D leads to no file, e.json is
    // missing from the manifest, and the button in next.json asks for scene number 7, which has no
    // entry.
    fs::path root = AssetsWith("manifest",
                               {{"scenes/a.json", R"({"scene": "A", "objects": []})"},
                                {"scenes/b.json", R"({"scene": "B", "objects": []})"},
                                {"scenes/e.json", R"({"scene": "E", "objects": []})"},
                                {"scenes/next.json", R"({"scene": "Next", "objects": [{"name": "NextButton",
                                    "components": [{"type": "GoToNextSceneScript", "sceneNumber": 7}]}]})"}},
                               R"({"scenes": {"A": "scenes/a.json", "C": "scenes/b.json", "D": "scenes/d.json",
                                  "Next": "scenes/next.json"}})");
    RunResult r = Exec("--check-content --assets " + root.string());
    EXPECT_EQ(r.code, 1);
    const std::string manifest = (root / "manifest.json").string();
    // Number 7 is reported twice, once for the catalogue and once for the button that uses it. Its
    // name begins with 8 because the numbers start at 0.
    for (const std::string& line : {manifest + ": object 'C': field 'scenes': 'scenes/b.json' does not hold the scene 'C'",
                                    manifest + ": object 'D': field 'scenes': 'scenes/d.json': no such file",
                                    manifest + ": field 'scenes': the scene file '" + (root / "scenes/e.json").string() +
                                        "' is not listed",
                                    manifest + ": object '8. House Demolition Scene': field 'scenes': scene number 7 of "
                                               "the scene catalogue has no scene file",
                                    (root / "scenes/next.json").string() + ": object 'NextButton': field 'sceneNumber': "
                                        "scene number 7 ('8. House Demolition Scene') has no scene file"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    // The correct entry must not be mentioned, which catches a check that complains about
    // everything.
    EXPECT_EQ(r.output.find("'scenes/a.json'"), std::string::npos) << r.output;
    fs::remove_all(root);
}

TEST(CommandLine, TheGameRunsFromACopyOfItsAssetsFontIncluded) {
    fs::path copy = TempDir("assets-copy") / "assets";
    // A true copy and not links as in the tests above, because a folder is deleted from it further
    // down.
    fs::copy(RT_ASSET_DIR, copy, fs::copy_options::recursive);
    fs::path dir = copy.parent_path();
    std::ofstream(dir / "s.json") << R"({"Consent": 1})";
    const std::string args = "--headless --seconds 1 --scene 1 --settings " + (dir / "s.json").string() +
                             " --assets " + copy.string() + " --screenshot " + (dir / "shot.png").string();
    RunResult r = Exec(args);
    EXPECT_EQ(r.code, 0) << r.output;
    // The exit code would not show a missing asset by itself: the run without the fonts below is
    // judged by its message alone.
    EXPECT_EQ(r.output.find("cannot read"), std::string::npos) << r.output;
    EXPECT_EQ(Exec("--check-content --assets " + copy.string()).code, 0);
    // It reads that copy and nothing else: without its font, texts are not drawn.
    fs::remove_all(copy / "fonts");
    // The same arguments again, now without the fonts. If the program took its font from anywhere
    // else, this message would not appear.
    r = Exec(args);
    EXPECT_NE(r.output.find("cannot read the font " + copy.string() + "/fonts/Andika-Bold.ttf (no such file)"),
              std::string::npos)
        << r.output;
    fs::remove_all(dir);
}

TEST(CommandLine, OnlineAndOfflineForceReachability) {
    // The main menu starts the advertising consent only when the internet is reachable; it
    // writes "ConsentSet" then.
    fs::path dir = TempDir("online");
    for (const char* flag : {"--online", "--offline"}) {
        SCOPED_TRACE(flag);
        // Written afresh for each run, so that nothing the online run stored can show up in the
        // offline one.
        std::ofstream(dir / "s.json") << R"({"Consent": 1})";
        RunResult r = Exec(std::string("--headless --seconds 0.5 --scene 0 ") + flag + " --settings " +
                           (dir / "s.json").string() + " --dump-state " + (dir / "dump.json").string());
        ASSERT_EQ(r.code, 0) << r.output;
        // Compares two truth values: the key has to be present with --online and absent with
        // --offline. The flag is turned into a string because comparing two char pointers would
        // compare addresses.
        EXPECT_EQ(Slurp(dir / "dump.json").find("\"ConsentSet\"") != std::string::npos, flag == std::string("--online"));
    }
    fs::remove_all(dir);
}

TEST(CommandLine, BrokenReplayFilesGiveAMessage) {
    fs::path dir = TempDir("badreplay");
    // Brackets this deep could exhaust the stack of a parser that calls itself for each level, so
    // the depth limit has to take effect during parsing.
    std::ofstream(dir / "deep.json") << "{\"events\": " << std::string(50000, '[') << std::string(50000, ']') << "}";
    std::ofstream(dir / "huge.json") << R"({"events": [{"t": 1, "type": "down", "x": 1e999, "y": 0}]})";
    // Unlike 1e999, this number fits a double, so the file parses; it is far above the largest
    // float, about 3.4e38, and is refused when the event is read. That is why the expected message
    // names the event and not the number.
    std::ofstream(dir / "far.json") << R"({"events": [{"t": 1, "type": "down", "x": 1e300, "y": 0}]})";
    fs::create_symlink("/dev/zero", dir / "zero.json");
    fs::create_directory(dir / "folder.json");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"deep.json", "deep.json: nested deeper than 100 levels"},
        {"huge.json", "huge.json: a number too large (1e999)"},
        {"far.json", "far.json: event 0: needs a number \"x\""},
        {"zero.json", "zero.json: cannot open the replay file (is not a regular file)"},
        {"folder.json", "folder.json: cannot open the replay file (is a folder, not a file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunResult r = Exec("--headless --replay " + (dir / c.file).string());
        // A bad replay file ends the program with 2, a bad scene file with 1.
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}
