#pragma once
// Between AudioSource and the audio module (engine/audio only): device sources and buffers,
// one-shot voices, the play record.
#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

class AudioSource;

struct AudioBackend {
    static void Register(AudioSource* source);
    static void Unregister(AudioSource* source);  // also ends its one-shots and device source
    static void ReleaseSource(AudioSource& source);  // frees its device source, if any

    // Starts, stops, pauses and resumes the source's own clip on the device (no-ops without one).
    static void StartMain(AudioSource& source);
    static void StopMain(AudioSource& source);
    static void PauseMain(AudioSource& source, bool paused);
    static void SeekMain(AudioSource& source);

    static void StartOneShot(AudioSource& source, const std::string& clip, float volumeScale);
    static void StopOneShots(const AudioSource* source);
    static int OneShotsOf(const AudioSource* source);

    static void RecordPlay(const std::string& clip, const AudioSource& source, bool oneShot);
    // The gain the device gets for a source volume (mute and clamping applied).
    static float OutputGain(float volume);
    static float ClampPitch(float pitch);
    // Sets gain, pitch and looping of a device source.
    static void SetSourceParams(uint32_t alSource, float gain, float pitch, int loop);
    static bool SourceValid(uint32_t alSource, uint32_t generation);
    // Counts device openings, so a device source of an earlier one is never used.
    static uint32_t Generation();
    // The gain the device gets for a source: its volume, and the duck under the voice when it
    // plays music.
    static float SourceGain(const AudioSource& source);

    // The voice channel (voice.cpp): reset when the engine starts, stopped when it stops, moved
    // on after each frame, mixed into a recording (`count` samples at `sampleRate`), and its
    // device source freed before the device closes.
    static void StartVoice();
    static void StopVoice();
    static void TickVoice(float realSeconds);
    static void MixVoice(float* out, size_t count, int sampleRate);
    static void ReleaseVoice();
};

}  // namespace rt
