// Sound synthesis: the shipped bank's clips, the shape of the sound, loop seams and bank errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/synth.h"
#include "engine/scene/scene_loader.h"

namespace synth = rt::synth;

namespace {

std::string BankPath() { return rt::SceneLoader::AssetPath("sounds/bank.json"); }

// The bank is loaded on the first call and shared by the tests after that. If loading throws, the
// static stays uninitialised, so the next caller tries again and reports the same error.
const synth::Bank& ShippedBank() {
    static const synth::Bank bank = synth::LoadBankFile(BankPath());
    return bank;
}

// Frequency from rising zero crossings over a window of samples.
double MeasuredPitch(const std::vector<float>& s, size_t from, size_t count) {
    // `from` must lie inside `s`, because `end - from` is unsigned. Counting only rising crossings
    // gives one per cycle of a plain tone.
    int crossings = 0;
    size_t end = std::min(s.size(), from + count);
    for (size_t i = from + 1; i < end; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    // Only whole crossings count, so the window sets the resolution: at 44100 Hz one crossing is
    // worth about 1.5 Hz over 30000 samples but 10 Hz over 4410. The tolerances of the callers
    // have to allow for that.
    return crossings * synth::kSampleRate / static_cast<double>(end - from);
}

// A loop played round and round: the largest step between neighbouring samples within `window`
// samples of the seam (across it included), against the largest step anywhere else. A click at
// the seam, even one a filter has smeared over a few samples, stands out against the rest.
struct Seam {
    // Both stay 0 when no step falls in their region. A loop of at most twice the window has no
    // "elsewhere" at all, which leaves only the small absolute allowance in the callers' checks.
    float nearSeam = 0, elsewhere = 0;
};
Seam MeasureSeam(const std::vector<float>& s, size_t window = 256) {
    Seam m;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo makes the first sample the neighbour of the last one, so the step over the
        // seam itself is measured too.
        float step = std::abs(s[(i + 1) % n] - s[i]);
        // With 1000 samples and a window of 256, steps 0 to 255 and 744 to 999 are near the seam,
        // and 256 to 743 are elsewhere.
        bool near = i < window || i + window >= n;
        float& slot = near ? m.nearSeam : m.elsewhere;
        slot = std::max(slot, step);
    }
    return m;
}

// Wraps the body of one clip in a bank, so that it passes through the same parsing and checks as a
// real one. The clip is named "t", which the silent clip test relies on, and is returned by value
// because the bank ends here.
synth::ClipDesc ParseClip(const std::string& body) {
    synth::Bank bank = synth::ParseBankText(R"({"clips": {"t": )" + body + "}}", "test.json");
    return bank.clips.at(0);
}

}  // namespace

TEST(SoundBank, HoldsEveryClipTheGameNames) {
    const char* needed[] = {"click", "pick-up", "drop", "step-done", "task-done", "level-end",
                            "engine", "crane-motor", "water", "fire", "glass-break", "explosion",
                            "zip", "pump", "screw", "shovel", "pouring", "dirt", "door", "jump",
                            "pick-up-sparkle", "rocket", "empty-click", "smash", "menu-music",
                            "minigame1-music", "minigame2-music", "minigame3-music"};
    const synth::Bank& bank = ShippedBank();
    // EXPECT rather than ASSERT lets one run list every missing name. The checks below test the
    // pointer before using it, so a missing clip fails there instead of crashing.
    for (const char* name : needed) EXPECT_NE(bank.Find(name), nullptr) << name;
    for (const char* name : {"engine", "crane-motor", "water", "fire", "menu-music", "minigame1-music",
                             "minigame2-music", "minigame3-music"})
        EXPECT_TRUE(bank.Find(name) && bank.Find(name)->loop) << name << " should loop";
    for (const char* name : {"menu-music", "minigame1-music", "minigame2-music", "minigame3-music"})
        EXPECT_TRUE(bank.Find(name) && bank.Find(name)->kind == synth::ClipKind::Music) << name;
}

// Every clip of the shipped bank: audible, as long as described, within its level, and clean at
// its edges (a loop's seam, or silence at both ends of a one-shot).
TEST(SoundBank, EveryClipIsAudibleCleanAndWithinItsLevel) {
    for (const synth::ClipDesc& clip : ShippedBank().clips) {
        SCOPED_TRACE(clip.name);
        std::vector<float> s = synth::Synthesize(clip);
        // A clip without a duration of its own gets its expected length from ClipSeconds. The one
        // sample of tolerance below covers rounding to whole samples.
        double seconds = clip.duration > 0 ? clip.duration : synth::ClipSeconds(clip);
        EXPECT_NEAR(static_cast<double>(s.size()), seconds * synth::kSampleRate, 1.0);
        EXPECT_GT(synth::RmsDbfs(s), -45.0f) << "nearly silent";
        float limit = clip.kind == synth::ClipKind::Music ? synth::kMusicPeakLimit : synth::kEffectPeakLimit;
        EXPECT_LE(synth::PeakDbfs(s), limit + 0.01f);
        // Stricter than the limit above: the peak must sit at the clip's own gain, so a clip that
        // comes out too quiet fails as well.
        EXPECT_NEAR(synth::PeakDbfs(s), clip.gain, 0.05f);
        if (clip.loop) {
            Seam seam = MeasureSeam(s);
            // The steps near the seam may be a tenth larger than the largest elsewhere, since even
            // a smooth loop does not have equal maxima in both regions. The small constant keeps
            // the check usable when the steps are close to zero.
            EXPECT_LE(seam.nearSeam, 1.1f * seam.elsewhere + 1e-4f)
                << "steps at the seam " << seam.nearSeam << ", elsewhere " << seam.elsewhere;
        } else {
            EXPECT_LT(std::abs(s.front()), 1e-3f);
            EXPECT_LT(std::abs(s.back()), 1e-3f);
        }
        // Soft attacks: nothing reaches full level within the first millisecond.
        float firstMs = 0;
        // Loops skip this scan and keep firstMs at 0, so they pass the check below; they may start
        // at any level, as they continue from their own end.
        for (size_t i = 0; i < synth::kSampleRate / 1000 && !clip.loop; ++i)
            firstMs = std::max(firstMs, std::abs(s[i]));
        // The gain is turned from decibels into amplitude and halved: a clip at -6 dBFS peaks at
        // about 0.50, so its first 44 samples must stay below about 0.25.
        EXPECT_LT(firstMs, std::pow(10.0f, clip.gain / 20.0f) * 0.5f);
        std::vector<int16_t> pcm = synth::ToPcm16(s);
        int16_t peak = 0;
        for (int16_t v : pcm) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
        // The same limit in 16-bit units, with one unit to spare for rounding: -6 dBFS gives 16423
        // and -12 dBFS gives 8231.
        EXPECT_LE(peak, static_cast<int16_t>(32767 * std::pow(10.0f, limit / 20.0f) + 1));
    }
}

// Compares the samples exactly, without a tolerance, so any state carried over from one synthesis
// to the next would show. Clips freed on low memory and made again depend on this.
TEST(SoundBank, SynthesisIsRepeatable) {
    const synth::ClipDesc* fire = ShippedBank().Find("fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(synth::Synthesize(*fire), synth::Synthesize(*fire));
}

// Loops whose rates do not fit the loop length, notes ringing over the end and noise: the seam
// must still be smooth.
TEST(Synth, LoopSeamIsSmooth) {
    // In the first case 441.3 Hz over 0.5013 s makes about 221.22 cycles, so an unadjusted tone
    // would break off part-way through a cycle. The square wave does fit, with 169 cycles; there
    // the noise is what has to join up.
    const char* cases[] = {
        R"({"loop": true, "duration": 0.5013, "wave": "sine", "pitch": 441.3})",
        R"({"loop": true, "duration": 0.77, "wave": "triangle", "pitch": 97, "vibrato": {"rate": 5.3, "depth": 0.5}})",
        R"({"loop": true, "duration": 1.01, "wave": "saw", "pitch": 61, "cutoff": 400, "tremolo": {"rate": 7.7, "depth": 0.5}})",
        R"({"loop": true, "duration": 1.3, "wave": "square", "pitch": 130, "noise": 0.4, "noiseCutoff": 800, "cutoff": 1500})",
        R"({"loop": true, "duration": 0.9, "wave": "noise", "cutoff": 300})",
        R"({"loop": true, "wave": "sine", "notes": "C4:2 E4 G4:3", "tempo": 150, "release": 0.6})",
        R"({"loop": true, "duration": 1.5, "wave": "sine", "pitch": 600, "scatter": 12, "hitLength": 0.1, "release": 0.2})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::vector<float> s = synth::Synthesize(ParseClip(text));
        Seam seam = MeasureSeam(s);
        EXPECT_LE(seam.nearSeam, 1.1f * seam.elsewhere + 1e-4f)
            << "steps at the seam " << seam.nearSeam << ", elsewhere " << seam.elsewhere;
        // Silence has no steps and would pass the seam check, so the loop must also be audible.
        EXPECT_GT(synth::RmsDbfs(s), -40.0f);
    }
}

TEST(Synth, PitchSlideAndNotesSoundWhereDescribed) {
    std::vector<float> tone = synth::Synthesize(ParseClip(R"({"wave": "sine", "pitch": 440, "duration": 1,
        "attack": 0.01, "sustain": 1, "release": 0.05})"));
    // The window runs from 0.1 s to about 0.78 s, clear of both the attack and the release.
    EXPECT_NEAR(MeasuredPitch(tone, 4410, 30000), 440.0, 5.0);

    std::vector<float> slide = synth::Synthesize(ParseClip(R"({"wave": "sine", "pitch": 300, "slide": 12,
        "duration": 1, "attack": 0.01, "sustain": 1, "release": 0.05})"));
    EXPECT_NEAR(MeasuredPitch(slide, 0, 4410), 300 * std::exp2(0.05 / 12), 25.0);
    // This window covers about 0.79 to 0.89 s. Reaching 520 Hz from 300 Hz takes a rise of some
    // 9.5 semitones, so a slide that stalls early fails.
    EXPECT_GT(MeasuredPitch(slide, 35000, 4410), 520.0);

    // One beat per note at 60 bpm: each second carries its own note.
    std::vector<float> notes = synth::Synthesize(ParseClip(R"({"wave": "sine", "notes": "A4 - E5:2",
        "tempo": 60, "stepsPerBeat": 1, "attack": 0.01, "sustain": 1, "release": 0.05})"));
    // One step for A4, one for the rest and two for E5 make 4 s, and the 0.05 s release of the
    // last note is added after them.
    EXPECT_EQ(notes.size(), static_cast<size_t>(std::lround(4.05 * synth::kSampleRate)));
    EXPECT_NEAR(MeasuredPitch(notes, 4410, 30000), 440.0, 6.0);
    // About 1.13 to 1.93 s, inside the rest and after A4's release has ended at 1.05 s.
    EXPECT_LT(synth::RmsDbfs(std::vector<float>(notes.begin() + 50000, notes.begin() + 85000)), -60.0f);
    // About 2.11 to 3.92 s, nearly all of E5's two steps, so the note has to hold across the step
    // boundary at 3 s.
    EXPECT_NEAR(MeasuredPitch(notes, 93000, 80000), 659.26, 6.0);
}

TEST(Synth, EnvelopeShapesTheLevel) {
    std::vector<float> s = synth::Synthesize(ParseClip(R"({"wave": "sine", "pitch": 200, "duration": 1,
        "attack": 0.2, "decay": 0.1, "sustain": 0.5, "release": 0.3})"));
    // Peak level between two times in seconds. The times must lie within the clip, and the literal
    // 44100 has to agree with synth::kSampleRate.
    auto level = [&](double from, double to) {
        return synth::PeakDbfs(std::vector<float>(s.begin() + static_cast<long>(from * 44100),
                                                  s.begin() + static_cast<long>(to * 44100)));
    };
    EXPECT_LT(level(0.0, 0.05), level(0.15, 0.2) - 6);   // still rising
    EXPECT_NEAR(level(0.15, 0.21), -8.0f, 0.5f);         // the attack's top is the clip's peak
    // Half amplitude is 20 * log10(0.5), or -6.02 dB. The window lies between the end of the decay
    // at 0.3 s and the start of the release at 0.7 s.
    EXPECT_NEAR(level(0.4, 0.65), -8.0f - 6.02f, 0.5f);   // held at half level
    EXPECT_LT(level(0.95, 1.0), level(0.4, 0.65) - 12);  // released
}

TEST(Notes, NamesAndPatterns) {
    EXPECT_FLOAT_EQ(synth::NoteFrequency("A4"), 440.0f);
    EXPECT_NEAR(synth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(synth::NoteFrequency("F#5"), 739.99f, 0.01f);
    EXPECT_FLOAT_EQ(synth::NoteFrequency("Bb3"), synth::NoteFrequency("A#3"));
    int steps = 0;
    // Both "-" and "." are rests: they take a step but add no note. The steps are 1 + 1 + 2 + 1 +
    // 1 + 3 = 9, which puts E4 at step 2 and the "x" hit at step 5.
    auto notes = synth::ParseNotes("C4 - E4:2 . x G4:3", steps);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(steps, 9);
    EXPECT_EQ(notes[1].step, 2);
    EXPECT_EQ(notes[1].length, 2);
    EXPECT_EQ(notes[2].step, 5);
    EXPECT_EQ(notes[2].frequency, 0.0f);  // a hit at the voice's pitch
    EXPECT_EQ(notes[3].length, 3);
    // An unknown letter, a missing octave with and without an accidental, a length of zero, a
    // length that is no number, and an octave of two digits.
    for (const char* bad : {"H4", "C", "C#", "C4:0", "C4:x", "Cb", "C44"}) {
        EXPECT_THROW(synth::ParseNotes(bad, steps), std::invalid_argument) << bad;
    }
}

// Bank errors name the file, the clip and the field.
TEST(SoundBankErrors, NameFileClipAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Voices are counted from 0, so a bad note in the second one is reported under voices[1]. A
    // gain of -8 would pass for an effect; the song fails because music has the lower limit.
    const Case cases[] = {
        {R"({"clips": {"boom": {"pich": 200}}})", "bank.json: clip 'boom': field 'pich': unknown field"},
        {R"({"clips": {"boom": {"pitch": "low"}}})", "bank.json: clip 'boom': field 'pitch': must be a number"},
        {R"({"clips": {"boom": {"pitch": 5}}})", "bank.json: clip 'boom': field 'pitch': 5 is outside 20 .. 12000"},
        {R"({"clips": {"boom": {"wave": "sinus"}}})", "bank.json: clip 'boom': field 'wave': 'sinus' is not one of"},
        {R"({"clips": {"boom": {"voices": [{"wave": "sine"}, {"notes": "C4 H4"}]}}})",
         "bank.json: clip 'boom': field 'voices[1].notes': token 'H4'"},
        {R"({"clips": {"boom": {"voices": [{"vibrato": {"rate": 3, "deep": 1}}]}}})",
         "bank.json: clip 'boom': field 'voices[0].vibrato.deep': unknown field"},
        {R"({"clips": {"boom": {"gain": -3}}})", "bank.json: clip 'boom': field 'gain': -3 dBFS is louder than the effect limit of -6"},
        {R"({"clips": {"song": {"kind": "music", "loop": true, "notes": "C4", "gain": -8}}})",
         "bank.json: clip 'song': field 'gain': -8 dBFS is louder than the music limit of -12"},
        {R"({"clips": {"hum": {"loop": true}}})", "bank.json: clip 'hum': field 'duration': a looping clip without notes needs a duration"},
        {R"({"clips": {"hum": {"loop": true, "duration": 1, "slide": 3}}})", "bank.json: clip 'hum': field 'slide': a held tone of a looping clip cannot slide"},
        {R"({"clips": {"hum": {"loop": "yes"}}})", "bank.json: clip 'hum': field 'loop': must be true or false"},
        {R"({"clips": {"x": {"kind": "song"}}})", "bank.json: clip 'x': field 'kind': 'song' is not one of effect, music"},
        {R"({"clips": {"x": {"stepsPerBeat": 2.5}}})", "bank.json: clip 'x': field 'stepsPerBeat': must be a whole number"},
        {R"({"clips": {"x": {"voices": []}}})", "bank.json: clip 'x': field 'voices': must be a list of voice objects"},
        {R"({"clips": {"x": {"scatter": 4}}})", "bank.json: clip 'x': field 'duration': a clip with scattered hits needs a duration"},
        {R"({"clips": {}})", "bank.json: field 'clips': must be an object of clips by name"},
        {R"({"clip": {}})", "bank.json: field 'clip': unknown field"},
        {R"({"clips": {"x": {)", "bank.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            synth::ParseBankText(c.json, "bank.json");
            ADD_FAILURE() << "no error";
        } catch (const rt::ContentError& e) {
            // rfind from position 0 can only match at the very start, so each expected message is
            // a prefix and may leave out the tail, such as the list of permitted waves.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_EQ(e.file, "bank.json");
        }
    }
}

TEST(SoundBankErrors, MissingFileAndSilentClip) {
    try {
        synth::LoadBankFile("/nonexistent/bank.json");
        ADD_FAILURE() << "no error";
    } catch (const synth::BankError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/bank.json: cannot be read (no such file)");
    }
    // A mix of 0 is accepted by the parser; the error comes only from Synthesize, once there is no
    // sound to bring up to the clip's level.
    synth::ClipDesc quiet = ParseClip(R"({"voices": [{"mix": 0}]})");
    try {
        synth::Synthesize(quiet);
        ADD_FAILURE() << "no error";
    } catch (const synth::BankError& e) {
        EXPECT_EQ(e.clip, "t");
        EXPECT_NE(std::string(e.what()).find("silence"), std::string::npos) << e.what();
    }
}
