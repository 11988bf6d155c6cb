// The voice channel on the game's own lines: playing, queueing, the duck under it, standing still
// with time, stopping at a scene change, the switch, and the content check's verdict on a line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/voice.h"
#include "engine/driver.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

using rt::Voice;

namespace {

// Texts of the game's content; their lines are committed in assets/voice.
constexpr const char* kShort = "Well done!";
constexpr const char* kOther = "Hooray!";

class VoiceTest : public ::testing::Test {
protected:
    VoiceTest() : driver_(Options()) {}
    static rt::EngineOptions Options() {
        rt::EngineOptions o;
        o.headless = true;
        return o;
    }
    rt::AudioSource* Music() {
        auto* s = rt::World::Create("BGMusic")->AddComponent<rt::AudioSource>();
        s->clip = rt::ClipRef{"menu-music"};
        s->loop = true;
        s->volume = 0.8f;
        s->Play();
        return s;
    }
    rt::Driver driver_;
};

}  // namespace

TEST_F(VoiceTest, ALinePlaysForItsLengthAndIsRecorded) {
    const float length = Voice::LineSeconds(kShort);
    ASSERT_GT(length, 0.3f);
    ASSERT_LT(length, 3.0f);
    driver_.Step(3);
    ASSERT_TRUE(Voice::Say(kShort));
    EXPECT_FALSE(Voice::Speaking());  // from the end of the frame
    driver_.Step();
    EXPECT_TRUE(Voice::Speaking());
    EXPECT_EQ(Voice::SpeakingText(), kShort);
    ASSERT_EQ(Voice::Said().size(), 1u);
    EXPECT_EQ(Voice::Said()[0].frame, rt::Time::frameCount);
    driver_.Seconds(length - 0.05f);
    EXPECT_TRUE(Voice::Speaking());
    driver_.Seconds(0.1f);
    EXPECT_FALSE(Voice::Speaking());
    EXPECT_EQ(Voice::SpeakingText(), "");
    EXPECT_TRUE(rt::Audio::OutputOpen());
    EXPECT_FALSE(rt::Log::Contains("OpenAL error"));
}

TEST_F(VoiceTest, TextsOfOneFrameFollowEachOtherALaterOneReplaces) {
    Voice::Say(kShort);
    Voice::Say(kOther);  // the same frame: waits its turn
    Voice::Say(kShort);  // asked again on that frame: said once
    driver_.Step();
    EXPECT_EQ(Voice::SpeakingText(), kShort);
    driver_.Seconds(Voice::LineSeconds(kShort) + 0.05f);
    EXPECT_EQ(Voice::SpeakingText(), kOther);
    driver_.Seconds(Voice::LineSeconds(kOther));
    EXPECT_FALSE(Voice::Speaking());  // nothing else waited
    Voice::Say(kOther);
    driver_.Step();
    Voice::Say(kShort);  // a later frame: replaces
    driver_.Step();
    EXPECT_EQ(Voice::SpeakingText(), kShort);
    EXPECT_EQ(Voice::Said().size(), 4u);

    // A text that goes off the screen stops its line, and the next one waiting starts.
    driver_.Step();
    Voice::StopText(kShort);
    EXPECT_FALSE(Voice::Speaking());

    // A text without a line is named in the log and skipped.
    rt::Log::Clear();
    Voice::Say("A text nobody ever voiced");
    Voice::Say(kOther);
    driver_.Step();
    EXPECT_EQ(Voice::SpeakingText(), kOther);
    EXPECT_TRUE(rt::Log::Contains("voice: no line for \"A text nobody ever voiced\""));
}

TEST_F(VoiceTest, MusicDucksWhileALineSoundsAndComesBack) {
    rt::AudioSource* music = Music();
    auto* effect = rt::World::Create("Machine")->AddComponent<rt::AudioSource>();
    effect->clip = rt::ClipRef{"engine"};
    effect->loop = true;
    effect->Play();
    driver_.Seconds(0.2f);
    EXPECT_FLOAT_EQ(music->outputGain(), 0.8f);
    Voice::Say(kShort);
    driver_.Seconds(0.3f);
    EXPECT_LT(music->outputGain(), 0.8f * 0.35f);
    EXPECT_FLOAT_EQ(effect->outputGain(), 1.0f);  // effects are not ducked
    driver_.Seconds(Voice::LineSeconds(kShort) + 0.6f);
    EXPECT_FALSE(Voice::Speaking());
    EXPECT_FLOAT_EQ(music->outputGain(), 0.8f);

    // A silent voice (the sound switch off) ducks nothing.
    Voice::SetVolume(0);
    Voice::Say(kShort);
    driver_.Seconds(0.3f);
    EXPECT_FLOAT_EQ(music->outputGain(), 0.8f);
}

TEST_F(VoiceTest, StandsStillWhileTimeDoesAndGoesOnAfter) {
    Voice::Say(kShort);
    driver_.Step();
    driver_.Seconds(0.2f);
    const float at = Voice::Position();
    rt::Time::timeScale = 0;
    driver_.Seconds(2.0f);
    EXPECT_TRUE(Voice::Speaking());
    EXPECT_FLOAT_EQ(Voice::Position(), at);
    EXPECT_FLOAT_EQ(Voice::MusicDuck(), 1.0f);  // the paused scene's music is not held down
    rt::Time::timeScale = 1;
    driver_.Seconds(0.2f);
    EXPECT_GT(Voice::Position(), at + 0.15f);

    // The message of the popup that stopped time is heard all the same.
    rt::Time::timeScale = 0;
    Voice::Say(kOther);
    driver_.Step();
    driver_.Seconds(0.2f);
    EXPECT_EQ(Voice::SpeakingText(), kOther);
    EXPECT_GT(Voice::Position(), 0.15f);
    EXPECT_LT(Voice::MusicDuck(), 1.0f);
    rt::Time::timeScale = 1;
}

TEST_F(VoiceTest, ASceneChangeStopsTheLine) {
    Voice::Say(kShort);
    driver_.Step();
    ASSERT_EQ(Voice::SpeakingText(), kShort);
    driver_.LoadSceneFile(std::string(RT_TEST_DIR) + "/audio/fixtures/speakers.json");
    driver_.Step();
    EXPECT_NE(Voice::SpeakingText(), kShort);
}

TEST_F(VoiceTest, TheSwitchOffStopsTheLineAndKeepsLaterOnesSilent) {
    Voice::Say(kShort);
    driver_.Step();
    Voice::Say(kOther);
    Voice::SetEnabled(false);  // the same frame: the asked line never starts either
    driver_.Step();
    EXPECT_FALSE(Voice::Speaking());
    EXPECT_FALSE(Voice::Say(kOther));
    EXPECT_FALSE(Voice::Speaking());
    Voice::SetEnabled(true);
    EXPECT_TRUE(Voice::Say(kOther));
    driver_.Step();
    EXPECT_EQ(Voice::SpeakingText(), kOther);
    EXPECT_EQ(Voice::Said().size(), 2u);
}

// The recording holds the line where it was spoken, at the channel's volume.
TEST_F(VoiceTest, RecordingHoldsTheLine) {
    namespace fs = std::filesystem;
    const fs::path wav = fs::temp_directory_path() / ("rt_voice_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(rt::Audio::RecordTo(wav.string()));
    driver_.Seconds(0.5f);
    Voice::Say(kShort);
    driver_.Seconds(Voice::LineSeconds(kShort) + 0.5f);
    ASSERT_TRUE(rt::Audio::StopRecording());
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm((bytes.size() - 44) / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
    fs::remove(wav);
    auto peak = [&](size_t from, size_t to) {
        int p = 0;
        for (size_t i = from; i < std::min(to, pcm.size()); ++i) p = std::max(p, std::abs(int(pcm[i])));
        return p;
    };
    EXPECT_EQ(peak(0, 22000), 0);
    EXPECT_GT(peak(22100, 22100 + 44100), 32768 / 4);  // lines are levelled to -3 dBFS
}

TEST_F(VoiceTest, LineProblemsNameTheTextAndTheFix) {
    struct Case {
        std::string text;
        float shown;
        std::string expect;  // part of the problem; "" when the line does
    };
    const Case cases[] = {
        {kShort, 0, ""},
        {kShort, 5.0f, ""},
        {kShort, 0.2f, "lasts"},
        {"A text nobody ever voiced", 0, "has no voice line: run tools/voice_lines.sh"},
    };
    for (const Case& c : cases) {
        std::string problem = Voice::LineProblem(c.text, c.shown);
        if (c.expect.empty())
            EXPECT_EQ(problem, "") << c.text;
        else
            EXPECT_NE(problem.find(c.expect), std::string::npos) << c.text << ": " << problem;
    }
    // The key follows the text.
    EXPECT_NE(Voice::LineKey(kShort), Voice::LineKey(kOther));
    EXPECT_EQ(Voice::LineKey(kShort).size(), 16u);
}

// Changed voice settings make every line out of date, though the files are still there.
TEST_F(VoiceTest, ChangedSettingsMakeTheLinesOutOfDate) {
    namespace fs = std::filesystem;
    const std::string real = rt::SceneLoader::AssetRoot();
    const fs::path root = fs::temp_directory_path() / ("rt_voice_assets_" + std::to_string(::getpid()));
    fs::create_directories(root / "voice");
    fs::copy(fs::path(real) / "voice", root / "voice", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(root / "voice" / "voice.json") << R"({"synthesis": {"voice": "another", "rate": 1}})";
    rt::SceneLoader::SetAssetRoot(root.string());
    std::string problem = Voice::LineProblem(kShort, 0);
    rt::SceneLoader::SetAssetRoot(real);
    fs::remove_all(root);
    EXPECT_NE(problem.find("out of date"), std::string::npos) << problem;
    EXPECT_EQ(Voice::LineProblem(kShort, 0), "");
}
