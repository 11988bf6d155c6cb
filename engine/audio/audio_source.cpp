/*
 * Keeps the playback state of one component in engine time and mirrors it to the audio backend.
 * Play checks the clip and notes its name and length, Advance moves the position on and wraps or
 * ends the clip, and SyncOutput passes changed gain, pitch and looping to the device source.
 * One-shots have no state here: they are started, counted and stopped through the backend.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"

namespace rt {

namespace {
std::string Where(const AudioSource& s) {
    return s.gameObject() ? " on '" + s.gameObject()->name + "'" : std::string();
}
}  // namespace

AudioSource::AudioSource() { AudioBackend::Register(this); }

AudioSource::~AudioSource() { AudioBackend::Unregister(this); }

void AudioSource::Bind(FieldBinder& b) {
    Component::Bind(b);
    b.Field("clip", clip);
    b.Field("volume", volume);
    b.Field("pitch", pitch);
    b.Field("loop", loop);
    b.Field("playOnAwake", playOnAwake);
    b.Method("Play", [this] { Play(); });
    b.Method("Stop", [this] { Stop(); });
    b.Method("Pause", [this] { Pause(); });
    b.Method("UnPause", [this] { UnPause(); });
}

void AudioSource::CheckContent() {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(volume >= 0 && volume <= 1)) throw ContentError("", "", "volume", "must be between 0 and 1");
    if (!(pitch >= 0.05f && pitch <= 4)) throw ContentError("", "", "pitch", "must be between 0.05 and 4");
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warn("audio: Play() on an inactive or disabled source" + Where(*this));
        return;
    }
    if (clip.empty()) {
        Log::Warn("audio: Play() with no clip" + Where(*this));
        return;
    }
    if (!Audio::HasClip(clip.name)) {
        Log::Warn("audio: no sound clip named '" + clip.name + "'" + Where(*this));
        return;
    }
    // The name and length are copied, so changing `clip` while it sounds affects neither the end
    // of this play nor what playingClip() reports.
    playingClip_ = clip.name;
    playingLength_ = Audio::ClipLength(clip.name);
    playing_ = true;
    paused_ = false;
    position_ = 0;
    AudioBackend::RecordPlay(clip.name, *this, false);
    AudioBackend::StartMain(*this);
}

void AudioSource::Stop() {
    if (playing_) AudioBackend::StopMain(*this);
    playing_ = false;
    paused_ = false;
    position_ = 0;
    playingClip_.clear();
    // Done even when the main clip is not playing, because one-shots can outlast it.
    AudioBackend::StopOneShots(this);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    AudioBackend::PauseMain(*this, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    AudioBackend::PauseMain(*this, false);
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warn("audio: PlayOneShot() on an inactive or disabled source" + Where(*this));
        return;
    }
    if (oneShot.empty()) {
        Log::Warn("audio: PlayOneShot() with no clip" + Where(*this));
        return;
    }
    if (!Audio::HasClip(oneShot.name)) {
        Log::Warn("audio: no sound clip named '" + oneShot.name + "'" + Where(*this));
        return;
    }
    AudioBackend::RecordPlay(oneShot.name, *this, true);
    AudioBackend::StartOneShot(*this, oneShot.name, volumeScale);
}

void AudioSource::SetTime(float seconds) {
    if (!playing_ || playingLength_ <= 0) return;
    // A looping source wraps and any other stops at the end: seeking to 5 s in a 2 s clip gives 1
    // s or 2 s. At 2 s the next unpaused Advance ends the clip. Negative times become 0.
    double t = std::max(0.0, static_cast<double>(seconds));
    position_ = loop ? std::fmod(t, static_cast<double>(playingLength_))
                     : std::min(t, static_cast<double>(playingLength_));
    AudioBackend::SeekMain(*this);
}

float AudioSource::outputGain() const { return playing_ ? AudioBackend::SourceGain(*this) : 0.0f; }

int AudioSource::oneShotsPlaying() const { return AudioBackend::OneShotsOf(this); }

// Moves the position by real seconds times the clamped pitch: 0.1 s at pitch 2 adds 0.2 s of clip.
// A loop keeps the overshoot through fmod, so it does not drift when a frame crosses the seam.
void AudioSource::Advance(double seconds) {
    if (!playing_ || paused_) return;
    position_ += seconds * AudioBackend::ClampPitch(pitch);
    if (position_ < playingLength_) return;
    if (loop && playingLength_ > 0) {
        position_ = std::fmod(position_, static_cast<double>(playingLength_));
    } else {
        // The clip ran out; one-shots of this source go on.
        AudioBackend::StopMain(*this);
        playing_ = false;
        position_ = 0;
        playingClip_.clear();
    }
}

void AudioSource::SyncOutput() {
    if (!playing_ || !AudioBackend::SourceValid(alSource_, alGeneration_)) return;
    float gain = AudioBackend::SourceGain(*this);
    float rate = AudioBackend::ClampPitch(pitch);
    int looping = loop ? 1 : 0;
    // Skips the device call when nothing changed. The sent values start at -1, which `looping`
    // never equals, so they cannot match before something has been sent.
    if (gain == sentGain_ && rate == sentPitch_ && looping == sentLoop_) return;
    sentGain_ = gain;
    sentPitch_ = rate;
    sentLoop_ = looping;
    AudioBackend::SetSourceParams(alSource_, gain, rate, looping);
}

RT_REGISTER(AudioSource);

}  // namespace rt
