// The byte source and the JSON reader on top of it: files that cannot be read, never end or
// nest too deep give a message in plain words, never an exception or a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/platform/byte_source.h"
#include "engine/platform/json_text.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {
// Sets the byte source and the JSON parser against real files in a scratch folder and against text
// built in memory. Two tests walk a table in which an empty problem text stands for success and
// other text is what the message has to contain. The last test runs two writer threads against a
// reader on one path. Folder names carry the process id, so two runs at the same time do not share
// files, and each test that makes a folder removes it at its end.
fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("rt-bytes-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}
}  // namespace

TEST(ByteSource, ReadsWholeFilesAndNamesWhyOthersCannotBeRead) {
    fs::path dir = FreshDir("read");
    std::ofstream(dir / "good.json") << "{\"a\": 1}";
    std::ofstream(dir / "big.bin") << std::string(5000, 'x');
    fs::create_directory(dir / "folder.json");
    // The link points at itself, so following it never arrives at a file; the read has to give up
    // with a message.
    fs::create_symlink(dir / "loop.json", dir / "loop.json");
    // This device hands out zero bytes without end, so reading until the end would never return.
    // It has to be refused for its kind.
    fs::create_symlink("/dev/zero", dir / "zero.json");
    struct Case {
        std::string path;
        size_t cap;
        const char* problem;  // empty: reads
        bool exists;
    } cases[] = {
        {(dir / "good.json").string(), ByteSource::kMaxBytes, "", true},
        {(dir / "missing.json").string(), ByteSource::kMaxBytes, "no such file", false},
        {(dir / "folder.json").string(), ByteSource::kMaxBytes, "is a folder, not a file", false},
        {(dir / "loop.json").string(), ByteSource::kMaxBytes, "symbolic links", false},
        {(dir / "zero.json").string(), ByteSource::kMaxBytes, "not a regular file", false},
        {(dir / std::string(5000, 'a')).string(), ByteSource::kMaxBytes, "too long", false},
        {(dir / "big.bin").string(), 4096, "larger than 4096 bytes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 120));
        std::string bytes, problem;
        bool ok = ByteSource::Read(c.path, bytes, problem, c.cap);
        EXPECT_EQ(ok, *c.problem == '\0');
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // Existence does not depend on the cap: big.bin holds 5000 bytes and is refused at 4096,
        // yet it still exists. The folder, the device and the looping link count as not existing,
        // since none leads to a regular file.
        EXPECT_EQ(ByteSource::Exists(c.path), c.exists);
        if (ok) {
            EXPECT_EQ(bytes, "{\"a\": 1}");
        }
    }
    fs::remove_all(dir);
}

TEST(JsonText, NestingAndHugeNumbersAreRefusedWithTheirPlace) {
    struct Case {
        std::string text;
        const char* problem;  // empty: parses
    } cases[] = {
        {"{\"objects\": [{\"name\": \"A\", \"position\": [1, 2]}]}", ""},
        {std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'), ""},
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 100 levels (at line 1, column 101)"},
        {"{\"a\":\n" + std::string(5000, '{'), "nested deeper than 100 levels (at line 2"},
        {"[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]", ""},
        {"{\"position\": [1,\n 1e999]}", "a number too large (1e999) at line 2, column 2"},
        {"{\"a\": 1", "not valid JSON (parse error at line 1, column 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        nlohmann::json j;
        std::string problem;
        EXPECT_EQ(ParseJsonText(c.text, j, problem), *c.problem == '\0');
        // A search from the back limited to position 0 matches only at the start, so the message
        // must begin with the expected text. The depth limit is 100: a text nested exactly that
        // deep parses, and in the row of 100000 brackets the 101st is the first one too many,
        // hence column 101.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    }
}

TEST(ByteSource, AtomicWritesOfTwoWritersNeverMixOrFail) {
    // Two copies of the game sharing one file: every write is whole and none is lost to the
    // other's temporary file.
    fs::path dir = FreshDir("write");
    std::string path = (dir / "settings.json").string();
    const std::string texts[2] = {std::string(20000, 'a'), std::string(30000, 'b')};
    int failures[2] = {0, 0};
    // Each thread counts in its own slot of failures, and the slots are read only after both
    // joins, so no lock is needed.
    auto writer = [&](int w) {
        std::string problem;
        for (int i = 0; i < 300; ++i)
            if (!ByteSource::WriteAtomically(path, texts[w], problem)) ++failures[w];
    };
    std::thread a(writer, 0), b(writer, 1);
    int torn = 0;
    for (int i = 0; i < 300; ++i) {
        std::string bytes, problem;
        // A failed read is not counted, as the file may not exist before the first write lands.
        // The two texts differ in letter and length, so a cut or mixed file equals neither.
        if (ByteSource::Read(path, bytes, problem) && bytes != texts[0] && bytes != texts[1]) ++torn;
    }
    a.join();
    b.join();
    EXPECT_EQ(failures[0] + failures[1], 0);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
    fs::remove_all(dir);
}
