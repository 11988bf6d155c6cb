#pragma once
// An audio source: a clip of the sound bank with volume, pitch and looping; Play, Stop, Pause
// and overlapping one-shots. Scene files set the fields by name:
//   {"type": "AudioSource", "clip": "engine", "loop": true, "volume": 0.8, "playOnAwake": true}
#include <cstdint>
#include <string>

#include "engine/scene/asset_ref.h"
#include "engine/scene/component.h"

namespace rt {

class AudioSource : public Component {
    RT_COMPONENT(AudioSource)
public:
    ClipRef clip;              // what Play() plays
    float volume = 1;          // 0..1
    float pitch = 1;           // playback rate, 0.05..4
    bool loop = false;         // Play() repeats the clip until stopped
    bool playOnAwake = false;  // plays whenever the source becomes active and enabled

    AudioSource();
    ~AudioSource() override;

    void Bind(FieldBinder& b) override;
    void CheckContent() override;  // volume 0..1, pitch 0.05..4
    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from its start (again, if it was playing). An unknown or empty clip, or a
    // source that is inactive or disabled, logs a warning and plays nothing.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever this source plays; one-shots overlap and follow the
    // source's volume and pitch. They end on Stop() or when the source goes away.
    void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1);
    void PlayOneShot(const std::string& clipName, float volumeScale = 1) {
        PlayOneShot(ClipRef{clipName}, volumeScale);
    }

    // The clip started by Play() is sounding (not paused, not finished).
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the playing clip.
    float time() const { return static_cast<float>(position_); }
    void SetTime(float seconds);
    // The clip Play() started ("" when stopped); `clip` may have changed since.
    const std::string& playingClip() const { return playingClip_; }
    int oneShotsPlaying() const;
    // The gain the clip is heard at now: volume, mute, and music ducked under the voice.
    float outputGain() const;

private:
    friend class Audio;
    friend struct AudioBackend;
    void Advance(double seconds);  // engine time moves on
    void SyncOutput();             // volume, pitch and looping to the device

    std::string playingClip_;
    float playingLength_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    uint32_t alSource_ = 0;
    uint32_t alGeneration_ = 0;
    float sentGain_ = -1, sentPitch_ = -1;
    int sentLoop_ = -1;
};

}  // namespace rt
