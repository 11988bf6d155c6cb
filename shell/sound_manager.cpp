#include "shell/sound_manager.h"

#include "engine/scene/world.h"
#include "shell/game_manager.h"

using namespace rt;

// The audio module's AudioSource is wired in as soon as its header lands.

void SoundManager::Bind(FieldBinder& b) {
    b.Field("buttonClick", buttonClick);
    b.Method("StopLoop", [this] { StopLoop(); });
}

void SoundManager::Awake() { instance = Ref<SoundManager>(gameObject()); }

void SoundManager::OnDestroy() {
    if (instance.get() == this) instance = {};
}

void SoundManager::PlayEffect(const ClipRef&) {}
void SoundManager::PlayLoop(const ClipRef&) {}
void SoundManager::StopLoop() {}
void SoundManager::ChangeVolume(float) {}

void ApplyEffectVolume(float v, bool) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->ChangeVolume(v);
}

bool SetBackgroundMusicVolume(float) { return World::FindByName("BGMusic") != nullptr; }

void StartMenuMusic(ObjectRef& bgMusic, ObjectRef bgMusicInstance) {
    GameObject* old = bgMusic.get();
    if (old && !(bgMusic == bgMusicInstance)) World::Destroy(old);
    bgMusic = bgMusicInstance;
    if (GameObject* music = bgMusic.get()) World::KeepOnLoad(music);
}

RT_REGISTER(SoundManager);
