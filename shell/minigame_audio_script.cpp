/*
 * Collects the objects with an audio source once, at start, then applies the music and sound
 * switches; sources added later are not in the list.
 */
#include "shell/minigame_audio_script.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"

using namespace rt;

void MinigameAudioScript::Bind(FieldBinder& b) { b.Field("backgroundMusic", backgroundMusic); }

void MinigameAudioScript::Start() {
    audios.clear();
    World::ForEach([&](GameObject* o) {
        if (o->GetComponent<AudioSource>()) audios.push_back(Ref<AudioSource>(o));
    });
    if (AudioSource* music = backgroundMusic.get()) {
        if (GameManager::musicState) {
            // Music already playing is left alone, so it does not start over.
            if (!music->isPlaying()) music->Play();
        } else {
            music->Stop();
        }
    }
    ApplyEffectVolume(GameManager::soundState ? 1.0f : 0.0f);
}

RT_REGISTER(MinigameAudioScript);
