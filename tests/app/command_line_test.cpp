// The program itself: exit codes and messages for bad input, and repeatable headless runs.
#include <gtest/gtest.h>

#include <fstream>

#include "app_run.h"

TEST(CommandLine, BadArgumentsGiveAMessageAndANonZeroExit) {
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
        {"--headless --replay /nonexistent/replay.json", "cannot open the replay file"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = Exec(c.args);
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
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 12) contents.push_back(good.substr(0, cut));
    int index = 0;
    for (auto& text : contents) {
        fs::path file = dir / ("scene-" + std::to_string(index++) + ".json");
        std::ofstream(file) << text;
        RunResult r = Exec("--headless --seconds 0.1 --settings " + (dir / "s.json").string() + " --scene-file " + file.string());
        SCOPED_TRACE(text);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(file.string()), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

TEST(CommandLine, TheSameReplayAndSeedGiveTheSameState) {
    fs::path dir = TempDir("replay");
    std::ofstream(dir / "replay.json") << R"({"events": [
        {"t": 0.2, "type": "down", "x": 1.0, "y": 2.0, "world": true},
        {"t": 0.5, "type": "move", "x": 3.0, "y": 2.0, "world": true},
        {"t": 0.7, "type": "up"},
        {"t": 0.8, "type": "key", "key": "Left", "down": true}]})";
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        fs::remove(dir / "s.json");
        fs::path dump = dir / ("dump" + std::to_string(i) + ".json");
        RunResult r = Exec("--headless --seed 7 --seconds 1.5 --settings " + (dir / "s.json").string() +
                     " --scene-file " RT_TEST_DIR "/fixtures/core/plain_scene.json --replay " +
                     (dir / "replay.json").string() + " --dump-state " + dump.string());
        ASSERT_EQ(r.code, 0) << r.output;
        dumps[i] = Slurp(dump);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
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
    for (size_t i = 44; i + 1 < wav.size() && !sound; i += 2)
        sound = std::abs(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | (static_cast<uint8_t>(wav[i + 1]) << 8))) > 300;
    EXPECT_TRUE(sound) << "the menu music is in the file";
    fs::remove_all(dir);
}
