#include "shell/minigame_audio_script.h"

#include "shell/game_manager.h"
#include "shell/sound_manager.h"

using namespace rt;

void MinigameAudioScript::Bind(FieldBinder&) {}

void MinigameAudioScript::Start() { ApplyEffectVolume(GameManager::soundState ? 1.0f : 0.0f); }

RT_REGISTER(MinigameAudioScript);
