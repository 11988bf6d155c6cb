#pragma once
// Sound synthesis: every clip of the game is described by a few parameters in the sound bank
// (assets/sounds/bank.json) and turned into PCM when the game starts. Everything here is a pure
// function of the description: the same bank always gives the same samples. See docs/audio.md.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/scene_loader.h"

namespace rt::synth {

constexpr int kSampleRate = 44100;

// Peak limits in dBFS: effects stay at or below -6, music sits lower.
constexpr float kEffectPeakLimit = -6.0f;
constexpr float kMusicPeakLimit = -12.0f;

// A broken sound bank. The message reads "FILE: clip 'NAME': field 'FIELD': PROBLEM". It is a
// ContentError (objectPath holds the clip's name), so content checks report it like any other.
class BankError : public ContentError {
public:
    BankError(std::string file, std::string clip, std::string field, std::string problem);
    const char* what() const noexcept override { return message.c_str(); }
    std::string clip, message;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One note of a pattern, in pattern steps.
struct Note {
    int step = 0;         // where it starts
    int length = 1;       // how many steps it holds
    float frequency = 0;  // Hz; 0 for a hit that plays at the voice's own pitch ("x")
};

struct Modulation {
    float rate = 0;   // Hz
    float depth = 0;  // vibrato: semitones; tremolo: 0..1 of the level
};

// One layer of a clip. A clip with a single layer may write these fields on the clip itself.
struct Voice {
    Wave wave = Wave::Sine;
    float pitch = 440;     // Hz: the tone of a sustained voice, the base of hits
    float slide = 0;       // semitones the pitch moves over each note (a sustained voice: the clip)
    float attack = 0.005f;  // s
    float decay = 0.05f;    // s
    float sustain = 0.8f;   // level 0..1 held after the decay
    float release = 0.05f;  // s
    float noise = 0;            // 0..1: how much low-passed noise is mixed into a tone
    float noiseCutoff = 1500;   // Hz, low-pass of that noise
    float cutoff = 6000;        // Hz, low-pass of the whole voice (noise voices: of the noise)
    Modulation vibrato;         // pitch wobble
    Modulation tremolo;         // level wobble
    float mix = 1;              // level of this voice in the clip before normalising
    float start = 0;            // s: the voice starts this late
    // A note pattern ("C5 E5 G5:2 - C6"), played at `tempo` beats per minute, `stepsPerBeat`
    // steps to a beat. A voice without notes holds one sustained note.
    std::vector<Note> notes;
    int patternSteps = 0;  // steps in the pattern (rests included)
    float tempo = 120;
    int stepsPerBeat = 2;
    // Random hits: `scatter` per second at random times, each up to `spread` semitones off.
    float scatter = 0;
    float spread = 0;
    float hitLength = 0.1f;  // s a scattered hit holds before its release

    float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
    float PatternSeconds() const { return StepSeconds() * static_cast<float>(patternSteps); }
    bool sustained() const { return notes.empty() && scatter <= 0; }
};

enum class ClipKind { Effect, Music };

struct ClipDesc {
    std::string name;
    ClipKind kind = ClipKind::Effect;
    bool loop = false;
    float duration = 0;  // s; 0 = derived from the voices (the pattern, or the envelope)
    float gain = -8;     // peak level in dBFS that the clip is normalised to
    std::vector<Voice> voices;
};

struct Bank {
    std::string file;
    std::vector<ClipDesc> clips;
    const ClipDesc* Find(const std::string& name) const;
};

// Parses a bank. Throws BankError naming `file`, the clip and the field on any fault.
Bank ParseBank(const nlohmann::json& json, const std::string& file);
Bank ParseBankText(const std::string& text, const std::string& file);
Bank LoadBankFile(const std::string& path);

// Parses a note pattern: tokens "C4", "F#5", "Bb3", "x" (a hit at the voice's pitch), "-" or
// "." (a rest), each optionally ":N" steps long. Throws std::invalid_argument naming the token.
std::vector<Note> ParseNotes(const std::string& pattern, int& patternSteps);
// "A4" -> 440 Hz. Throws std::invalid_argument when the text is not a note name.
float NoteFrequency(const std::string& name);

// The clip's length in seconds: its duration, or what its voices need.
float ClipSeconds(const ClipDesc& clip);

// Synthesises a clip at kSampleRate, mono, normalised to its gain. A looping clip's last sample
// leads smoothly into its first. Throws BankError (file left empty) for a clip that is silent.
std::vector<float> Synthesize(const ClipDesc& clip);
// Every clip of the bank, in the bank's order, its voices shared out over `threads` threads.
// Gives the same samples as Synthesize on each clip.
std::vector<std::vector<float>> SynthesizeAll(const Bank& bank, unsigned threads);
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

// Levels in dBFS; -inf for silence.
float PeakDbfs(const std::vector<float>& samples);
float RmsDbfs(const std::vector<float>& samples);

}  // namespace rt::synth
