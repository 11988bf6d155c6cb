#pragma once
// In minigame scenes: starts or stops the minigame's own music by the music switch, and mutes or
// unmutes every effect source of the scene by the sound switch.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace rt {
class AudioSource;
}

class MinigameAudioScript : public rt::Component {
    RT_COMPONENT(MinigameAudioScript)
public:
    rt::Ref<rt::AudioSource> backgroundMusic;  // may be empty
    std::vector<rt::Ref<rt::AudioSource>> audios;  // the scene's audio sources, found at start

    void Bind(rt::FieldBinder& b) override;
    void Start() override;
};
