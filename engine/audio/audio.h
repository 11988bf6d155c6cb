#pragma once
// The audio module: the sound bank's clips, the output device (OpenAL Soft) and a record of what
// was played. Scripts play sounds through AudioSource components (audio_source.h).
//
// Playback state is kept in engine time: a source's position moves on by the real frame time
// (the fixed 1/60 s of a headless run) times its pitch, so headless tests read exactly what a
// player would hear, whatever the time scale. Headless runs use OpenAL Soft's null backend
// unless ALSOFT_DRIVERS says otherwise; with --mute the output gain is 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rt {

class AudioSource;
class GameObject;

// One play of a clip: Play() or PlayOneShot() on the source of the object named `object`.
struct PlayRecord {
    std::string clip;
    std::string object;
    double time = 0;      // scaled seconds since the run began
    double realTime = 0;  // real seconds since the run began
    int frame = 0;
    bool oneShot = false;
};

class Audio {
public:
    // The sound bank (assets/sounds/bank.json), loaded when the engine starts.
    static bool HasClip(const std::string& name);
    static float ClipLength(const std::string& name);  // seconds; 0 when there is no such clip
    static std::vector<std::string> ClipNames();
    // The clip's samples (44100 Hz mono), synthesised when first asked for (again after they
    // were freed). Empty when there is no such clip.
    static const std::vector<int16_t>& ClipPcm(const std::string& name);
    // The clips these objects (a scene built ahead, children included) can play: their audio
    // sources' clips and the clips their scripts name (what they play by name).
    static std::vector<std::string> ClipsOf(const std::vector<GameObject*>& roots);
    // Makes a clip ready to play at once: synthesised and, with an output device, held in its
    // buffer, whose copy is then the only one kept. Cheap once it is ready.
    static void Prepare(const std::string& name);
    // Clips synthesised since the engine started (tests, benchmarks).
    static size_t SynthesisCount();
    // Samples held by the bank and the device's buffers, in bytes.
    static size_t HeldBytes();
    // Why the bank did not load ("" when it did). A broken bank leaves no clips, so every scene
    // that names one fails to load with a message naming the clip.
    static const std::string& LoadError();
    // Loads and synthesises the whole bank at `path` (default: the assets folder's); throws
    // synth::BankError (a ContentError) naming the file, clip and field. For content checks.
    static void CheckBank(const std::string& path = "");

    // The output device. Playback state works the same without one.
    static bool OutputOpen();
    static bool Muted();
    static void SetMuted(bool muted);

    // What was played since the engine started, in order.
    static const std::vector<PlayRecord>& Plays();
    static void ClearPlays();
    static int CountPlays(const std::string& clip);

    // Every audio source of the running scene, kept objects included.
    static std::vector<AudioSource*> Sources(bool includeInactive = true);
    // One-shots still sounding, over all sources.
    static int ActiveOneShots();

    // Mixes everything that plays from now on, in engine time, into a 16-bit mono WAV file that
    // StopRecording (or the engine's shutdown) writes. Returns false when already recording.
    static bool RecordTo(const std::string& wavPath);
    static bool StopRecording();  // false when the file cannot be written or nothing recorded
    static bool Recording();

    // The output is paused while the app is in the background, and plays on when it is back.
    static bool OutputPaused();
    // Low memory: frees the samples of every clip not sounding now; a freed clip is made again
    // when it is next played. Returns how many clips were freed.
    static size_t DropUnusedSounds();
    // After a scene load: frees the clips that no object of the scene (kept ones included) can
    // play and that are not sounding. Returns how many clips were freed.
    static size_t DropClipsOfOtherScenes();

    // Engine internal: moves every playing sound on by `realSeconds` (after each frame).
    static void Tick(float realSeconds);
};

}  // namespace rt
