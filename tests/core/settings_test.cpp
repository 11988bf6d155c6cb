// Stored settings: defaults, round trips, atomic replacement and unreadable files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/platform/settings.h"

using namespace rt;
namespace fs = std::filesystem;

// Gives each test an empty folder of its own and a settings path inside it, then saves, reopens
// and damages that file. Opening the same path again stands for a new run of the game, since the
// values then have to come from disk. Settings and Log are shared by the whole program, so a test
// opens its own path before using stored values, and SetUp empties the log. The folder name holds
// the process id and the test name, which keeps runs apart.
class StoredSettings : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("rt-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "settings.json").string();
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text) {
        std::ofstream(path) << text;
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
    std::string path;
};

TEST_F(StoredSettings, AKeyNeverWrittenReadsZeroAndValuesSurviveARestart) {
    ASSERT_TRUE(Settings::Open(path));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 0);
    EXPECT_FALSE(Settings::HasKey("CurrentLevel"));
    Settings::SetInt("CurrentLevel", 1);
    Settings::SetInt("Consent", 1);
    Settings::SetInt("Negative", -7);
    // Writes several keys in one call: CurrentLevel goes from 1 to 3, and LevelComplete is stored
    // as 0. A stored zero still counts as a key, unlike one that was never written.
    Settings::SetInts({{"CurrentLevel", 3}, {"LevelComplete", 0}});
    ASSERT_TRUE(Settings::Open(path));  // a new run
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), 3);
    EXPECT_TRUE(Settings::HasKey("LevelComplete"));
    EXPECT_EQ(Settings::GetInt("Consent"), 1);
    EXPECT_EQ(Settings::GetInt("Negative"), -7);
}

TEST_F(StoredSettings, EveryWriteReplacesTheFileWhole) {
    Settings::Open(path);
    Settings::SetInt("A", 1);
    Settings::SetInt("B", 2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"settings.json"}));  // no temporary left behind
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"B\": 2"), std::string::npos);
}

TEST_F(StoredSettings, AStaleTemporaryFromACrashDoesNotHideTheLastGoodFile) {
    Settings::Open(path);
    Settings::SetInt("LevelComplete", 1);
    std::ofstream(path + ".tmp") << "{\"LevelComplete\": 0, trunc";  // crash mid-write
    ASSERT_TRUE(Settings::Open(path));
    EXPECT_EQ(Settings::GetInt("LevelComplete"), 1);
}

TEST_F(StoredSettings, UnreadableFilesAreSetAsideAndTheGameStartsFromDefaults) {
    const std::string deep = "{\"CurrentLevel\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Most entries are the text of the file. The last two are markers, for which a folder or a
    // link to an endless device is put in the file's place. The rest cover cut-off JSON, a list
    // where an object belongs, text in place of a number, raw bytes, a number beyond a double and
    // nesting far too deep.
    for (std::string broken : {std::string("{\"CurrentLevel\": 2"), std::string("[1, 2]"), std::string("{\"CurrentLevel\": \"two\"}"),
                               std::string("\x01\x02"), std::string("{\"CurrentLevel\": 1e999}"), deep,
                               std::string("folder"), std::string("/dev/zero")}) {
        SCOPED_TRACE(broken.substr(0, 40));
        // Clears away the set-aside file of the round before, since exactly one file is expected
        // below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (broken == "folder")
            fs::create_directory(path);
        else if (broken == "/dev/zero")
            fs::create_symlink(broken, path);  // a file that never ends
        else
            Write(broken);
        Log::Clear();
        EXPECT_FALSE(Settings::Open(path));
        EXPECT_EQ(Settings::GetInt("CurrentLevel"), 0);
        EXPECT_TRUE(Log::Contains("set aside"));
        auto files = Files();
        ASSERT_EQ(files.size(), 1u);
        // The bad file is renamed and not deleted, so its content is kept and the original path is
        // free for the save that follows.
        EXPECT_NE(files[0].find("settings.json.broken-"), std::string::npos);
        Settings::SetInt("CurrentLevel", 1);  // the game goes on and can save again
        EXPECT_TRUE(Settings::Open(path));
        EXPECT_EQ(Settings::GetInt("CurrentLevel"), 1);
    }
}

TEST_F(StoredSettings, ValuesBeyondTheIntegerRangeAreClampedNotWrapped) {
    // The first number is 2 to the power 32 plus 2, which would come out as 2 if only its low 32
    // bits were kept. Big is the largest unsigned 64-bit value and would read as -1 if taken as
    // signed. Fine is exactly the largest int, so it is kept and must log nothing.
    Write(R"({"CurrentLevel": 4294967298, "Low": -4294967298, "Big": 18446744073709551615, "Fine": 2147483647})");
    ASSERT_TRUE(Settings::Open(path));
    EXPECT_EQ(Settings::GetInt("CurrentLevel"), std::numeric_limits<int>::max());  // wrapping would give 2
    EXPECT_EQ(Settings::GetInt("Low"), std::numeric_limits<int>::min());
    EXPECT_EQ(Settings::GetInt("Big"), std::numeric_limits<int>::max());
    EXPECT_EQ(Settings::GetInt("Fine"), std::numeric_limits<int>::max());
    EXPECT_TRUE(Log::Contains("key 'CurrentLevel' holds 4294967298, beyond the integer range"));
    EXPECT_FALSE(Log::Contains("key 'Fine'"));
}

TEST_F(StoredSettings, AWriteLeavesTheTemporaryFileOfAnotherCopyAlone) {
    // Another copy of the game sharing the file is half-way through its own write.
    std::ofstream(path + ".tmp") << "{\"Other\": 1";
    Settings::Open(path);
    Settings::SetInt("A", 1);
    std::ifstream other(path + ".tmp");
    std::stringstream text;
    text << other.rdbuf();
    // The other copy's half-written text is unchanged, so this write must have used a temporary
    // file of a different name, and the list below shows that it is gone again.
    EXPECT_EQ(text.str(), "{\"Other\": 1");
    EXPECT_EQ(Files(), (std::vector<std::string>{"settings.json", "settings.json.tmp"}));
}
