// The sound side of a phone's life cycle, through SDL's own events: the output pauses in the
// background and plays on when the game is back; low memory frees only clips that are silent.
// Across scenes, only the clips the scene can play are held.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/driver.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"

using rt::Audio;
using rt::AudioSource;

namespace {
// A script that plays clips by name (not through an audio source's own clip).
class ClipPlayer : public rt::Component {
    RT_COMPONENT(ClipPlayer)
public:
    rt::ClipRef hit;
    std::vector<rt::ClipRef> cheers;
    void Bind(rt::FieldBinder& b) override {
        b.Field("hit", hit);
        b.Field("cheers", cheers);
    }
};
RT_REGISTER(ClipPlayer);

void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
AudioSource* Speaker(const std::string& clip, const std::string& name) {
    auto* s = rt::World::Create(name)->AddComponent<AudioSource>();
    s->clip = rt::ClipRef{clip};
    return s;
}
}  // namespace

TEST(AudioLifeCycle, TheBackgroundPausesTheOutputAndTheForegroundResumesIt) {
    rt::Driver d;
    EXPECT_FALSE(Audio::OutputPaused());
    Push(SDL_APP_WILLENTERBACKGROUND);
    d.Step();
    EXPECT_TRUE(Audio::OutputPaused());
    Push(SDL_APP_DIDENTERFOREGROUND);
    d.Step();
    EXPECT_FALSE(Audio::OutputPaused());
}

TEST(AudioLifeCycle, LowMemoryFreesSilentClipsAndTheyAreMadeAgainWhenPlayed) {
    rt::Driver d;
    ASSERT_TRUE(Audio::HasClip("click") && Audio::HasClip("engine"));
    AudioSource* motor = Speaker("engine", "Motor");
    motor->loop = true;
    motor->Play();
    AudioSource* button = Speaker("click", "Button");
    button->Play();
    const std::vector<int16_t> click = Audio::ClipPcm("click");
    const std::vector<int16_t> engine = Audio::ClipPcm("engine");
    ASSERT_FALSE(click.empty());
    d.Seconds(Audio::ClipLength("click") + 0.1f);
    ASSERT_FALSE(button->isPlaying());

    Push(SDL_APP_LOWMEMORY);
    d.Step();
    EXPECT_TRUE(motor->isPlaying());                // the game goes on with its sound
    EXPECT_EQ(Audio::DropUnusedSounds(), 0u);       // the click was freed by the event already
    EXPECT_EQ(Audio::ClipPcm("engine"), engine);    // the sounding loop was kept
    button->Play();
    EXPECT_TRUE(button->isPlaying());
    EXPECT_EQ(Audio::ClipPcm("click"), click);      // made again, the same samples
}

TEST(AudioLifeCycle, AScenesClipsAreItsSourcesAndThoseItsScriptsPlayByNameAndOnlyTheyStayAfterALoad) {
    rt::Driver d;
    AudioSource* kept = Speaker("engine", "Motor");  // kept across the load, and sounding
    rt::World::KeepOnLoad(kept->gameObject());
    kept->loop = true;
    kept->Play();
    Speaker("water", "Hose");  // silent, and not in the next scene
    for (const char* clip : {"water", "smash", "zip"}) Audio::Prepare(clip);

    d.LoadSceneFile(std::string(RT_TEST_DIR) + "/audio/fixtures/by_name.json");
    std::vector<rt::GameObject*> roots;
    for (rt::ObjectId id : rt::World::Roots()) roots.push_back(rt::World::Get(id));
    // Sources and script fields, inactive objects included; each clip once, and no unknown ones.
    EXPECT_EQ(Audio::ClipsOf(roots), (std::vector<std::string>{"click", "engine", "level-end", "smash", "task-done"}));

    // "water" and "zip" went with the scene that named them; "smash" is named here and stays
    // ready, the kept motor's loop too.
    size_t made = Audio::SynthesisCount();
    Audio::Prepare("smash");
    Audio::Prepare("engine");
    EXPECT_EQ(Audio::SynthesisCount(), made);
    Audio::Prepare("zip");
    Audio::Prepare("water");
    EXPECT_EQ(Audio::SynthesisCount(), made + 2);
}
