// Audio sources in engine time: play, stop, pause, loops, one-shots, scene content and recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/driver.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

using rt::Audio;
using rt::AudioSource;

namespace {

std::string Fixture(const std::string& name) { return std::string(RT_TEST_DIR) + "/audio/fixtures/" + name; }

class AudioSourceTest : public ::testing::Test {
protected:
    // Options is static, so it can be called here while the fixture's members are still being
    // built.
    AudioSourceTest() : driver_(Options()) {}
    static rt::EngineOptions Options() {
        rt::EngineOptions o;
        o.headless = true;
        return o;
    }
    // Sets only the clip and starts nothing, so a test can change loop, volume or pitch before
    // Play. The object's name is what a play record later shows as its object.
    AudioSource* Speaker(const std::string& clip, const std::string& name = "Speaker") {
        rt::GameObject* o = rt::World::Create(name);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = rt::ClipRef{clip};
        return s;
    }
    // Frames of 1/60 s until `seconds` of real time passed.
    void Run(float seconds) { driver_.Seconds(seconds); }
    // Searches the run's log for a reported OpenAL error; tests call it last so that it covers all
    // their earlier steps.
    static bool AlErrorsLogged() {
        for (const std::string& line : rt::Log::Lines())
            if (line.find("OpenAL error") != std::string::npos) return true;
        return false;
    }
    rt::Driver driver_;
};

}  // namespace

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenStops) {
    ASSERT_TRUE(Audio::HasClip("task-done"));
    const float length = Audio::ClipLength("task-done");
    // The steps below need a clip longer than half a second: it must still be playing after 0.5 s,
    // and length - 0.5 must stay positive.
    ASSERT_GT(length, 0.5f);
    AudioSource* s = Speaker("task-done");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playingClip(), "task-done");
    // This has to stop the test on failure, because the next lines index the first record.
    ASSERT_EQ(Audio::Plays().size(), 1u);
    EXPECT_EQ(Audio::Plays()[0].clip, "task-done");
    EXPECT_EQ(Audio::Plays()[0].object, "Speaker");
    EXPECT_FALSE(Audio::Plays()[0].oneShot);

    Run(0.5f);
    EXPECT_TRUE(s->isPlaying());
    // The position moves in frames, so it may be off by one frame of 1/60 s.
    EXPECT_NEAR(s->time(), 0.5f, 1.0f / 60);
    Run(length - 0.5f + 0.05f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->playingClip(), "");

    // Play again restarts from the beginning; a higher pitch runs through the clip faster.
    s->pitch = 2;
    s->Play();
    // At pitch 2 the clip ends after half its length. At pitch 1 it would still be playing here,
    // so this fails if the pitch is ignored.
    Run(length / 2 + 0.05f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Audio::CountPlays("task-done"), 2);
    EXPECT_TRUE(Audio::OutputOpen()) << "the null backend should open in headless runs";
    EXPECT_FALSE(AlErrorsLogged());
}

TEST_F(AudioSourceTest, LoopGoesOnAndTimeScaleDoesNotPauseAudio) {
    AudioSource* loop = Speaker("engine", "Motor");
    loop->loop = true;
    AudioSource* once = Speaker("task-done", "Chime");
    loop->Play();
    once->Play();
    rt::Time::timeScale = 0;  // a paused game: scaled time stands still, sound does not
    Run(Audio::ClipLength("task-done") + 0.1f);
    EXPECT_FALSE(once->isPlaying());
    // Two more laps' worth of time pass, yet the position stays below one clip length because it
    // wraps at the end of each lap.
    Run(Audio::ClipLength("engine") * 2);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_LT(loop->time(), Audio::ClipLength("engine"));
    EXPECT_EQ(Audio::CountPlays("engine"), 1) << "a loop is one play";

    // Pause freezes the position; UnPause goes on from there.
    Run(0.3f);
    loop->Pause();
    // Read after Pause, so it is the frozen position that both later checks compare with.
    float at = loop->time();
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(loop->isPaused());
    Run(1.0f);
    EXPECT_FLOAT_EQ(loop->time(), at);
    loop->UnPause();
    Run(0.25f);
    EXPECT_TRUE(loop->isPlaying());
    // The modulo allows for a lap ending in between: with a 1 s clip paused at 0.9 s, a further
    // 0.25 s gives 1.15, which wraps to 0.15.
    EXPECT_NEAR(loop->time(), std::fmod(at + 0.25f, Audio::ClipLength("engine")), 1.0f / 60);

    // Turning looping off lets it run out at the end of the lap.
    loop->loop = false;
    // One full clip length reaches the end of the lap wherever in it the source stood.
    Run(Audio::ClipLength("engine"));
    EXPECT_FALSE(loop->isPlaying());
    loop->Stop();  // stopping what is not playing does nothing visible
    EXPECT_FALSE(loop->isPlaying());
    // The time scale is static and not part of the source, so it is put back to 1 for whatever
    // runs next.
    rt::Time::timeScale = 1;
    EXPECT_FALSE(AlErrorsLogged());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndWithStop) {
    AudioSource* s = Speaker("engine", "Effects");
    s->loop = true;
    s->Play();
    s->PlayOneShot("task-done");
    Run(0.2f);
    s->PlayOneShot(rt::ClipRef{"task-done"});
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    EXPECT_EQ(Audio::ActiveOneShots(), 2);
    EXPECT_TRUE(s->isPlaying());
    // The first one-shot ends on its own, the second 0.2 s later.
    Run(Audio::ClipLength("task-done") - 0.1f);
    // With a clip of length L, L + 0.1 s have now passed since the first one-shot began. It ended
    // at L, while the second, begun at 0.2 s, lasts until L + 0.2. The next step goes to L + 0.3,
    // past both.
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    Run(0.2f);
    EXPECT_EQ(s->oneShotsPlaying(), 0);

    s->PlayOneShot("step-done");
    s->PlayOneShot("click");
    // Stop ends the looping clip and both one-shots just started, not only the source's own clip.
    s->Stop();
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_FALSE(s->isPlaying());

    // A burst of one-shots keeps the newest; the oldest are cut off.
    for (int i = 0; i < 20; ++i) s->PlayOneShot("pick-up-sparkle");
    // Sixteen one-shots can sound at once, so 4 of the 20 were cut off.
    EXPECT_EQ(Audio::ActiveOneShots(), 16);
    int oneShots = 0;
    for (const rt::PlayRecord& p : Audio::Plays()) oneShots += p.oneShot ? 1 : 0;
    // The play records keep one-shots that were cut off or stopped: 2 chimes, 2 before Stop and 20
    // in the burst make 24. The looping clip's record is not a one-shot and is left out.
    EXPECT_EQ(oneShots, 24);

    // A one-shot of a source that goes away ends with it.
    rt::World::Destroy(s->gameObject());
    // One frame passes for the destruction to take effect. From here the test asks only Audio,
    // since the source goes with its object.
    Run(1.0f / 60);
    EXPECT_EQ(Audio::ActiveOneShots(), 0);
    EXPECT_FALSE(AlErrorsLogged());
}

// Three kinds of request must stay silent: an unknown clip name, an empty clip and an inactive
// object. None may throw or leave a play record.
TEST_F(AudioSourceTest, BadRequestsPlayNothing) {
    AudioSource* s = Speaker("no-such-clip");
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->clip = rt::ClipRef{};
    s->Play();
    s->PlayOneShot("no-such-clip");
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    // The clip is valid again, which leaves the inactive object as the one reason for silence.
    s->clip = rt::ClipRef{"click"};
    s->gameObject()->SetActive(false);
    s->Play();
    s->PlayOneShot("click");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio::Plays().empty());
    EXPECT_TRUE(rt::Log::Contains("no sound clip named 'no-such-clip'"));
}

TEST_F(AudioSourceTest, SceneSourcesPlayOnAwakeAndStopWhenDeactivated) {
    driver_.LoadSceneFile(Fixture("speakers.json"));
    auto* music = rt::World::FindPath("BGMusic")->GetComponent<AudioSource>();
    auto* loop = rt::World::FindPath("SoundManager/Loop")->GetComponent<AudioSource>();
    auto* sleeping = rt::World::FindPath("Sleeping")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(music->loop);
    EXPECT_FALSE(loop->isPlaying()) << "playOnAwake is off unless the scene says so";
    EXPECT_FALSE(sleeping->isPlaying());
    EXPECT_EQ(Audio::Sources(true).size(), 4u);
    // The count drops from 4 to 3 because the source on the inactive object is left out.
    EXPECT_EQ(Audio::Sources(false).size(), 3u);

    // Activation starts a play-on-awake source within the call itself; no frame is run before the
    // check.
    sleeping->gameObject()->SetActive(true);
    EXPECT_TRUE(sleeping->isPlaying());
    music->gameObject()->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject()->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    // One play from loading the scene and one from reactivation: coming back is a new play, not
    // the old one resumed.
    EXPECT_EQ(Audio::CountPlays("menu-music"), 2);
    EXPECT_EQ(Audio::CountPlays("water"), 1);
}

TEST_F(AudioSourceTest, BrokenSourcesInASceneFailToLoad) {
    struct Case {
        const char* file;
        // Pieces the error message must contain, so that it names the file, the object and the
        // field along with the bad value or the allowed range.
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"unknown_clip.json", {"unknown_clip.json", "Speaker/Horn", "'clip'", "honk-honk"}},
        {"loud_source.json", {"loud_source.json", "Speaker", "'volume'", "between 0 and 1"}},
    };
    for (const Case& c : cases) {
        try {
            rt::SceneLoader::LoadFile(Fixture(c.file));
            // Reached only if loading did not throw. It records a failure without leaving the
            // loop, so the other file is still tried.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const rt::ContentError& e) {
            std::string m = e.what();
            for (const std::string& part : c.parts) EXPECT_NE(m.find(part), std::string::npos) << m;
        }
    }
}

TEST_F(AudioSourceTest, ContentCheckOfTheSoundsFolderChecksTheBank) {
    auto& checkers = rt::SceneLoader::FolderCheckers();
    // Checked before the lookups below, because operator[] on a map adds an empty entry for a
    // missing key.
    ASSERT_TRUE(checkers.count("sounds"));
    EXPECT_NO_THROW(checkers["sounds"](rt::SceneLoader::AssetPath("sounds/bank.json")));
    const std::string broken = (std::filesystem::temp_directory_path() /
                                ("rt_bad_bank_" + std::to_string(::getpid()) + ".json")).string();
    std::ofstream(broken) << R"({"clips": {"beep": {"wave": "sine", "pitch": 440, "tempo": "fast"}}})";
    try {
        checkers["sounds"](broken);
        ADD_FAILURE() << "accepted";
    } catch (const rt::ContentError& e) {
        // The whole message is compared, so a change to its wording has to be made here too.
        EXPECT_EQ(std::string(e.what()), broken + ": clip 'beep': field 'tempo': must be a number, not string");
    }
    std::filesystem::remove(broken);
}

// The engine-time recording holds what was heard: the clip's samples at the source's volume,
// where it played; nothing when muted.
TEST(AudioRecording, MixesWhatPlayedInEngineTime) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rt_audio_rec_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Makes one recording with a driver of its own: 0.5 s of silence, then 1.5 s from the start of
    // the clip. Returns the samples of the finished file.
    auto record = [&](bool mute, const std::string& file) {
        rt::EngineOptions o;
        o.mute = mute;
        rt::Driver d(o);
        EXPECT_EQ(Audio::Muted(), mute);
        EXPECT_TRUE(Audio::RecordTo((dir / file).string()));
        d.Seconds(0.5f);
        auto* s = rt::World::Create("Speaker")->AddComponent<AudioSource>();
        s->clip = rt::ClipRef{"task-done"};
        s->volume = 0.5f;
        s->Play();
        d.Seconds(1.5f);
        // The recording is closed before the file is read back.
        EXPECT_TRUE(Audio::StopRecording());
        std::ifstream in(dir / file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
        // Skips a 44-byte WAV header and takes two bytes per sample. Two seconds of mono sound at
        // 44100 Hz are 176400 bytes, or 88200 samples.
        std::vector<int16_t> pcm((bytes.size() - 44) / 2);
        std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
        return pcm;
    };
    std::vector<int16_t> heard = record(false, "heard.wav");
    EXPECT_NEAR(static_cast<double>(heard.size()), 2.0 * 44100, 2);
    // The clip starts at 0.5 s, which is sample 22050. Splitting at 22000 keeps the quiet part 50
    // samples clear of it.
    int quietPeak = 0, loudPeak = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        (i < 22000 ? quietPeak : loudPeak) = std::max(i < 22000 ? quietPeak : loudPeak, std::abs(int(heard[i])));
    EXPECT_EQ(quietPeak, 0);
    const std::vector<int16_t>& clip = Audio::ClipPcm("task-done");
    int clipPeak = 0;
    for (int16_t v : clip) clipPeak = std::max(clipPeak, std::abs(int(v)));
    // Volume 0.5 halves the peak: a clip peak of 20000 should be recorded as 10000, give or take
    // 400.
    EXPECT_NEAR(loudPeak, clipPeak * 0.5, clipPeak * 0.02);

    std::vector<int16_t> muted = record(true, "muted.wav");
    // Muting silences the recording but does not shorten it.
    EXPECT_EQ(muted.size(), heard.size());
    EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](int16_t v) { return v == 0; }));
    fs::remove_all(dir);
}

// No run synthesises the bank when the engine starts (its scratch memory would set the run's
// peak): each clip is made when first asked for, the same samples whatever the order.
TEST(AudioStartUp, ClipsAreSynthesisedWhenAskedForNotAtStart) {
    rt::EngineOptions o;
    o.headless = false;
    rt::Driver d(o);
    EXPECT_TRUE(Audio::LoadError().empty()) << Audio::LoadError();
    // Must come before anything below asks for a clip, since asking is what raises the count.
    EXPECT_EQ(Audio::SynthesisCount(), 0u);
    std::vector<std::string> names = Audio::ClipNames();
    for (const std::string& name : names)
        EXPECT_NEAR(static_cast<double>(Audio::ClipPcm(name).size()), Audio::ClipLength(name) * 44100.0, 1.0) << name;
    // The loop asks for both the samples and the length of each clip, yet the count may not exceed
    // the number of clips, so samples have to be kept rather than made again for each request.
    EXPECT_LE(Audio::SynthesisCount(), names.size());
}
