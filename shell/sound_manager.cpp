/*
 * Plays effects and one looping clip through two audio sources, and sets volumes across the
 * sources of the whole world. Each manager puts itself in the shared `instance` in Awake, and
 * ApplyEffectVolume reaches the channels through it. The volume functions tell music from effects
 * by object name alone, so a renamed music object would follow the effect volume.
 */
#include "shell/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"

using namespace rt;

void SoundManager::Bind(FieldBinder& b) {
    b.Field("effectSource", effectSource);
    b.Field("loopSource", loopSource);
    b.Field("buttonClick", buttonClick);
    b.Method("StopLoop", [this] { StopLoop(); });
    b.Method("PlayButtonClick", [this] { PlayEffect(buttonClick); });
}

void SoundManager::Awake() {
    instance = Ref<SoundManager>(gameObject());
    if (AudioSource* loop = loopSource.get()) loop->loop = true;
}

void SoundManager::OnDestroy() {
    // A newer manager may already have taken `instance` in its Awake; clearing it then would lose
    // the live one.
    if (instance.get() == this) instance = {};
}

void SoundManager::PlayEffect(const ClipRef& clip) {
    if (AudioSource* effect = effectSource.get(); effect && !clip.empty()) effect->PlayOneShot(clip);
}

void SoundManager::PlayLoop(const ClipRef& clip) {
    AudioSource* loop = loopSource.get();
    if (!loop) return;
    loop->Stop();
    loop->clip = clip;
    loop->loop = true;
    // An empty clip therefore silences the channel.
    if (!clip.empty()) loop->Play();
}

void SoundManager::StopLoop() {
    if (AudioSource* loop = loopSource.get()) {
        loop->Stop();
        loop->clip = {};
    }
}

void SoundManager::ChangeVolume(float value) {
    if (AudioSource* effect = effectSource.get()) effect->volume = value;
    if (AudioSource* loop = loopSource.get()) loop->volume = value;
}

namespace {
constexpr const char* kMusicName = kMusicObjectName;
constexpr const char* kSoundManagerName = "SoundManager";

template <class Fn>
void ForEachSource(Fn fn) {
    World::ForEach([&](GameObject* o) {
        for (AudioSource* s : o->GetComponents<AudioSource>()) fn(o, s);
    });
}

// The sound manager's object and its channels below it.
bool PartOfSoundManager(const GameObject* o) {
    // Starts at the object itself, then climbs through its parents.
    for (; o; o = o->parent())
        if (o->name == kSoundManagerName) return true;
    return false;
}
}  // namespace

void ApplyEffectVolume(float v, bool leaveOutSoundManager) {
    ForEachSource([&](GameObject* o, AudioSource* s) {
        if (o->name == kMusicName) return;
        if (leaveOutSoundManager && PartOfSoundManager(o)) return;
        s->volume = v;
    });
    if (leaveOutSoundManager) return;
    // Sets the two channels by reference, whatever their objects are called.
    if (SoundManager* sm = SoundManager::instance.get()) sm->ChangeVolume(v);
}

bool SetBackgroundMusicVolume(float volume) {
    bool found = false;
    ForEachSource([&](GameObject* o, AudioSource* s) {
        // An object already destroyed, such as music that StartMenuMusic replaced, must not count
        // as found.
        if (o->name != kMusicName || o->destroyed()) return;
        s->volume = volume;
        found = true;
    });
    return found;
}

void StartMenuMusic(ObjectRef& bgMusic, ObjectRef bgMusicInstance) {
    GameObject* old = bgMusic.get();
    // When both refer to the same object, destroying it would end the music about to be kept.
    if (old && !(bgMusic == bgMusicInstance)) World::Destroy(old);
    bgMusic = bgMusicInstance;
    GameObject* music = bgMusic.get();
    if (!music) return;
    World::KeepOnLoad(music);
    if (AudioSource* source = music->GetComponent<AudioSource>()) {
        // Muted music still plays, at volume 0, so switching it on later needs only a volume
        // change.
        source->volume = GameManager::musicState ? GameManager::bgMusicVolume : 0.0f;
        if (!source->isPlaying()) source->Play();
    }
}

RT_REGISTER(SoundManager);
