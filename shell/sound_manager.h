#pragma once
// The scene's sound manager: an effect channel for short one-shot clips that may overlap, and a
// loop channel that repeats one clip at a time. Every scene holds one, on an object named
// "SoundManager".
#include <string>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {
class AudioSource;
}

class SoundManager : public rt::Component {
    RT_COMPONENT(SoundManager)
public:
    // The sound manager of the current scene.
    static inline rt::Ref<SoundManager> instance;

    rt::Ref<rt::AudioSource> effectSource;
    rt::Ref<rt::AudioSource> loopSource;
    rt::ClipRef buttonClick;  // the standard tap sound

    void Bind(rt::FieldBinder& b) override;
    void Awake() override;
    void OnDestroy() override;

    // Plays the clip once on the effect channel; several effects may overlap.
    void PlayEffect(const rt::ClipRef& clip);
    // Puts the clip on the loop channel and starts it, replacing what looped before.
    void PlayLoop(const rt::ClipRef& clip);
    // Stops the loop channel and clears its clip.
    void StopLoop();
    // Sets the volume of both channels (0 to 1).
    void ChangeVolume(float value);
};

// The effect volume rule: every audio source of the scene whose object is not named "BGMusic"
// gets volume v, and SoundManager::ChangeVolume(v) sets both channels. With
// `leaveOutSoundManager` the sound manager ("SoundManager" and its channel objects below it) is
// left as it is and ChangeVolume is not called.
void ApplyEffectVolume(float v, bool leaveOutSoundManager = false);

// The name that marks an object as background music for the two rules above.
inline constexpr const char* kMusicObjectName = "BGMusic";

// Sets the volume of every scene object named "BGMusic"; false when there is none.
bool SetBackgroundMusicVolume(float volume);

// Background music when the main menu starts: the music object kept from an earlier visit
// (`bgMusic`, MainMenuScript's static field) is destroyed, this scene's own music object
// (`bgMusicInstance`) takes its place and survives scene loads, and its volume follows the music
// switch. Call from MainMenuScript's Start.
void StartMenuMusic(rt::ObjectRef& bgMusic, rt::ObjectRef bgMusicInstance);
