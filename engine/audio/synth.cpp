/*
 * Turns a JSON sound bank into mono samples. Loading goes from LoadBankFile through ParseBankText
 * and ParseBank to Parser::Clip, which checks each field and reports problems as BankError.
 * Synthesize and SynthesizeAll then render each voice with RenderVoice, sum the voices in index
 * order and let Finish scale the sum to the clip's gain; ToPcm16 converts the result. Each voice
 * seeds its own random source from the clip name and voice index, so voices can be rendered on
 * several threads in any order without changing a sample.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/byte_source.h"
#include "engine/platform/json_text.h"

namespace rt::synth {

namespace {

using Json = nlohmann::json;

// Builds "file: clip 'x': field 'y': problem", leaving out an empty clip or field and putting
// "sound bank" in place of an empty file name.
std::string FormatBankError(const std::string& file, const std::string& clip,
                            const std::string& field, const std::string& problem) {
    std::string out = file.empty() ? std::string("sound bank") : file;
    if (!clip.empty()) out += ": clip '" + clip + "'";
    if (!field.empty()) out += ": field '" + field + "'";
    return out + ": " + problem;
}

// ---------------------------------------------------------------------------------------------
// Small deterministic random source (the same bank gives the same samples on every machine).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next() {
        // A linear congruential step modulo 2^64, with the high bits folded together and rotated
        // by the top five bits. Changing any of this changes all noise and scattered hits in every
        // bank.
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t xorshifted = static_cast<uint32_t>(((state_ >> 18u) ^ state_) >> 27u);
        uint32_t rot = static_cast<uint32_t>(state_ >> 59u);
        // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    // Only the top 24 bits are used, as a float holds those exactly. The largest result is
    // 16777215/16777216, so rounding never yields 1.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0,1)
    float Signed() { return Unit() * 2.0f - 1.0f; }                                   // [-1,1)

private:
    uint64_t state_;
};

// Mixes in one byte at a time, wrapping modulo 2^64. The hash seeds a clip's random source, so
// renaming a clip changes its noise and the placing of its scattered hits.
uint64_t HashName(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Low-pass biquad (RBJ cookbook, Q = 1/sqrt 2), transposed direct form II.
class LowPass {
public:
    // Recomputes the coefficients but leaves z1_ and z2_ alone, so the cutoff can move in the
    // middle of a sound without restarting the filter. The clamp keeps the cutoff below half the
    // sample rate: at 44100 Hz a cutoff of 20000 becomes 19845.
    void Set(float cutoff) {
        double fc = std::clamp(static_cast<double>(cutoff), 10.0, kSampleRate * 0.45);
        double w = 2.0 * std::numbers::pi * fc / kSampleRate;
        double cw = std::cos(w);
        double alpha = std::sin(w) / std::numbers::sqrt2;  // sin w / (2 Q), Q = 1/sqrt 2
        double a0 = 1.0 + alpha;
        b0_ = (1.0 - cw) / 2.0 / a0;
        b1_ = (1.0 - cw) / a0;
        b2_ = b0_;
        a1_ = -2.0 * cw / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    float Process(float x) {
        double y = b0_ * x + z1_;
        // The order matters: y needs the old z1_, and z1_ needs the old z2_, so each state is
        // overwritten only after its last use.
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    // Until Set is called these coefficients pass the input through unchanged.
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Band-limited step correction for square and saw waves (poly-BLEP).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One cycle of a sine in a table, read with linear interpolation: far cheaper than std::sin and
// well below what 16-bit output can tell apart.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        // Runs to kSize inclusive: the extra last entry lets the interpolation read i + 1 in the
        // final segment without a wrap.
        for (int i = 0; i <= kSize; ++i)
            table_[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
    }
    // The range is a precondition, not checked: a phase of exactly 1 would give i = 4096 and read
    // i + 1 beyond the table. Callers wrap their phase first.
    float operator()(double phase) const {  // phase in [0, 1)
        double x = phase * kSize;
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

private:
    float table_[kSize + 1];
};

const SineTable& Sine() {
    // Built on first use. Initialisation of a function's static is thread-safe, which matters
    // because the render threads all reach it.
    static const SineTable table;
    return table;
}

// The wave is a template argument, so the choice is made at compile time and not for each sample.
// The triangle runs from 1 at phase 0 to -1 at phase 0.5 and needs no step correction, since it
// has corners but no jumps.
template <Wave wave>
inline float Oscillator(double phase, double dt) {
    switch (wave) {
        case Wave::Sine:
            return Sine()(phase);
        case Wave::Triangle:
            return static_cast<float>(4.0 * std::abs(phase - 0.5) - 1.0);
        case Wave::Saw:
            return static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, dt));
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // The square also falls at phase 0.5. Shifting the phase by half a cycle puts that
            // edge at 0, where PolyBlep expects it, and the sign is reversed because the step goes
            // down.
            double half = phase + 0.5;
            if (half >= 1.0) half -= 1.0;
            v -= PolyBlep(half, dt);
            return static_cast<float>(v);
        }
        case Wave::Noise:
            return 0;
    }
    return 0;
}

// The note envelope: a soft (S-shaped) attack, a straight decay to the sustain level, held while
// the note is held, then a release that eases out to silence.
class Envelope {
public:
    // `gate` is how long the note is held, in seconds. The shortest attack of 2 ms and release of
    // 5 ms keep the edges from clicking and the divisions below from dividing by zero.
    Envelope(const Voice& v, double gate)
        : attack_(std::max(0.002, static_cast<double>(v.attack))),
          decay_(v.decay),
          sustain_(v.sustain),
          release_(std::max(0.005, static_cast<double>(v.release))),
          gate_(gate),
          atGate_(Held(gate)) {}
    float operator()(double t) const {
        if (t < gate_) return static_cast<float>(Held(t));
        // The release falls from the level reached at the gate, not from the sustain level, so a
        // note let go during its attack does not jump. Halfway through the release the level is
        // 0.5 * 0.5, a quarter of where it began.
        double x = (t - gate_) / release_;
        if (x >= 1.0) return 0.0f;
        double fall = 1.0 - x;
        return static_cast<float>(atGate_ * fall * fall);
    }

private:
    double Held(double u) const {
        if (u < attack_) {
            double x = u / attack_;
            return x * x * (3.0 - 2.0 * x);
        }
        // A decay of 0 never gets here, because u is already at least attack_, so there is no
        // division by zero.
        if (u < attack_ + decay_) return 1.0 + (sustain_ - 1.0) * (u - attack_) / decay_;
        return sustain_;
    }
    // The order of declaration matters: atGate_ is initialised by calling Held, which reads the
    // attack, decay and sustain, so it must come after them.
    double attack_, decay_, sustain_, release_, gate_, atGate_;
};

// The gain swings between 1 and 1 - depth. The quarter-cycle shift turns the sine into a cosine,
// so it starts at full level: with depth 0.4 the gain is 1 at cycle 0 and 0.6 at cycle 0.5. The
// shift wraps at 0.75 to keep the table's phase below 1.
float TremoloGain(const Modulation& m, double t) {
    if (m.depth <= 0 || m.rate <= 0) return 1.0f;
    double cycle = m.rate * t;
    cycle -= std::floor(cycle);
    return static_cast<float>(1.0 - m.depth * (0.5 - 0.5 * Sine()(cycle < 0.75 ? cycle + 0.25 : cycle - 0.75)));
}

struct Event {
    double t0;    // s, clip time
    double gate;  // s held
    float freq;   // Hz
};

// How long an event sounds: its hold and release; a voice that decays to nothing (sustain 0)
// falls silent after its attack and decay even if the note is held longer.
double EventLength(const Voice& v, const Event& e) {
    // The minimum attack and release here must match those in Envelope, or notes would be cut
    // short or padded with silence. With attack 0.01, decay 0.2, sustain 0, release 0.1 and a gate
    // of 1 s, the event lasts 0.21 s and not 1.1 s.
    double held = e.gate + std::max(0.005, static_cast<double>(v.release));
    if (v.sustain > 0) return held;
    return std::min(held, std::max(0.002, static_cast<double>(v.attack)) + v.decay);
}

// Lists what a voice plays within `seconds`, in one of three ways: its note pattern, hits
// scattered at random, or a single tone held for the whole clip. Times are clip times and include
// the voice's start offset.
std::vector<Event> VoiceEvents(const Voice& v, double seconds, bool loop, Rng& rng) {
    std::vector<Event> events;
    if (!v.notes.empty()) {
        double step = v.StepSeconds(), pattern = v.PatternSeconds();
        for (int rep = 0;; ++rep) {
            double base = v.start + rep * pattern;
            // A one-shot plays the pattern once, while a loop repeats it until the clip is full. A
            // 2 s pattern in a 5 s loop starts at 0, 2 and 4 s, and notes of the last round that
            // would start at 5 s or later are dropped.
            if (base >= seconds || (rep > 0 && !loop)) break;
            for (const Note& n : v.notes) {
                double t0 = base + n.step * step;
                if (t0 >= seconds) continue;
                // A frequency of 0 is the "x" token of ParseNotes: a hit at the voice's own pitch.
                events.push_back({t0, n.length * step, n.frequency > 0 ? n.frequency : v.pitch});
            }
            if (pattern <= 0) break;
        }
    } else if (v.scatter > 0) {
        // `scatter` is a rate in hits per second: 10 over 2 s gives 20 hits. At least one hit is
        // made, so a low rate in a short clip still sounds.
        int count = std::max(1, static_cast<int>(std::lround(v.scatter * (seconds - v.start))));
        for (int i = 0; i < count; ++i) {
            double t0 = v.start + rng.Unit() * (seconds - v.start);
            // The offset is in semitones either way, so a spread of 12 reaches up to an octave up
            // or down. Each hit draws its time first and its pitch second; swapping the draws
            // would change existing sounds.
            float semis = v.spread * rng.Signed();
            events.push_back({t0, v.hitLength, v.pitch * std::exp2(semis / 12.0f)});
        }
        // Noise is later drawn from the same random source event by event, so this order also
        // decides which noise each hit gets.
        std::sort(events.begin(), events.end(),
                  [](const Event& a, const Event& b) { return a.t0 < b.t0; });
    } else {
        double r = std::max(0.005, static_cast<double>(v.release));
        // The tone is let go one release before the end, so that its fade finishes exactly when
        // the clip does.
        double gate = std::max(0.0, seconds - v.start - r);
        events.push_back({v.start, gate, v.pitch});
    }
    return events;
}

// Picks the wave at run time, for RenderHeldLoop; the event renderer calls the template directly
// and so has no switch in its sample loop.
inline float Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
        case Wave::Sine: return Oscillator<Wave::Sine>(phase, dt);
        case Wave::Triangle: return Oscillator<Wave::Triangle>(phase, dt);
        case Wave::Saw: return Oscillator<Wave::Saw>(phase, dt);
        case Wave::Square: return Oscillator<Wave::Square>(phase, dt);
        case Wave::Noise: return 0;
    }
    return 0;
}

// 2^x for the small exponents of a vibrato (|x| <= 1), without a library call per sample.
inline double Exp2Small(double x) {
    double y = x * std::numbers::ln2;
    return 1.0 + y * (1.0 + y * (0.5 + y * (1.0 / 6 + y * (1.0 / 24 + y * (1.0 / 120 + y / 720)))));
}

// Renders one note (or hit) of a voice into `buf`, starting at its clip time.
template <Wave wave>
void RenderEventOf(const Voice& v, const Event& e, Rng& rng, std::vector<float>& buf) {
    const double length = EventLength(v, e);
    const size_t first = static_cast<size_t>(std::lround(e.t0 * kSampleRate));
    const size_t count = static_cast<size_t>(std::ceil(length * kSampleRate));
    // An event may ring past the end of the clip. The buffer grows to hold the tail, and
    // RenderVoice later cuts it or folds it onto the start.
    if (first + count > buf.size()) buf.resize(first + count, 0.0f);
    constexpr bool noiseWave = wave == Wave::Noise;
    const bool wobbles = v.vibrato.depth > 0 && v.vibrato.rate > 0;
    const bool tremolo = v.tremolo.depth > 0 && v.tremolo.rate > 0;
    const Envelope envelope(v, e.gate);
    // The slide moves the pitch (a noise voice: its cutoff) by `slide` semitones over the note,
    // one constant factor per sample.
    const double slideStep = std::exp2(v.slide / (12.0 * length * kSampleRate));
    const double vibratoStep = v.vibrato.rate / kSampleRate;
    LowPass noiseFilter;
    const float filterBase = noiseWave ? v.cutoff : v.noiseCutoff;
    noiseFilter.Set(filterBase);
    double phase = 0, slide = 1.0, vibratoPhase = 0;
    // Taken only after the resize above, which can move the samples elsewhere.
    float* out = buf.data() + first;
    constexpr double kSampleTime = 1.0 / kSampleRate;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) * kSampleTime;
        // Uses the slide reached so far, then advances it. Over the whole event the factor grows
        // to 2^(slide / 12), so a slide of 12 ends an octave up.
        double ratio = slide;
        slide *= slideStep;
        if (wobbles) {
            ratio *= Exp2Small(v.vibrato.depth * Sine()(vibratoPhase) / 12.0);
            vibratoPhase += vibratoStep;
            if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
        }
        float sample;
        if constexpr (noiseWave) {
            // Set costs a sine and a cosine, so a sliding cutoff is updated only once every 16
            // samples.
            if (v.slide != 0 && (i & 15) == 0) noiseFilter.Set(static_cast<float>(filterBase * ratio));
            sample = noiseFilter.Process(rng.Signed());
        } else {
            double dt = e.freq * ratio / kSampleRate;
            sample = Oscillator<wave>(phase, dt);
            phase += dt;
            if (phase >= 1.0) phase -= std::floor(phase);
            // Fades from tone to noise: at 0.25 the tone keeps 0.75 of its level and the filtered
            // noise is added at 0.5. RenderHeldLoop uses the same doubled noise level, so held and
            // struck voices balance alike.
            if (v.noise > 0)
                sample = sample * (1.0f - v.noise) + v.noise * 2.0f * noiseFilter.Process(rng.Signed());
        }
        float level = envelope(t);
        // Tremolo follows clip time, so all notes of a voice share one swing, whereas vibrato
        // starts afresh with each note.
        if (tremolo) level *= TremoloGain(v.tremolo, e.t0 + t);
        // Added, not assigned, because events of a voice may overlap.
        out[i] += sample * level;
    }
}

// Chooses the wave once per event, so that each sample loop is compiled for a single wave.
void RenderEvent(const Voice& v, const Event& e, Rng& rng, std::vector<float>& buf) {
    switch (v.wave) {
        case Wave::Sine: return RenderEventOf<Wave::Sine>(v, e, rng, buf);
        case Wave::Triangle: return RenderEventOf<Wave::Triangle>(v, e, rng, buf);
        case Wave::Saw: return RenderEventOf<Wave::Saw>(v, e, rng, buf);
        case Wave::Square: return RenderEventOf<Wave::Square>(v, e, rng, buf);
        case Wave::Noise: return RenderEventOf<Wave::Noise>(v, e, rng, buf);
    }
}

// A held tone of a looping clip: no envelope, every rate snapped to whole cycles of the loop so
// that it repeats exactly; its noise is cross-faded at the seam instead.
std::vector<float> RenderHeldLoop(const Voice& src, size_t loopSamples, Rng& rng) {
    const double seconds = static_cast<double>(loopSamples) / kSampleRate;
    // Rounds a rate to whole cycles per loop, at least one: 5.3 Hz in a 2 s loop is 10.6 cycles,
    // which becomes 11 and so 5.5 Hz. A rate of 0 stays 0, which leaves the modulation off.
    auto snap = [&](float rate) {
        if (rate <= 0) return rate;
        return static_cast<float>(std::max(1.0, std::round(rate * seconds)) / seconds);
    };
    Voice v = src;
    v.vibrato.rate = snap(v.vibrato.rate);
    v.tremolo.rate = snap(v.tremolo.rate);
    // The cross-fade lasts 50 ms, or a quarter of the loop when that is shorter.
    const size_t fade = std::min<size_t>(kSampleRate / 20, loopSamples / 4);
    std::vector<float> out(loopSamples, 0.0f);
    const float noiseAmount = v.wave == Wave::Noise ? 1.0f : v.noise;

    if (v.wave != Wave::Noise) {
        // Instantaneous frequency per sample; scaled so the loop holds a whole number of cycles.
        std::vector<double> freq(loopSamples);
        // First pass: sums the cycles that the tone, vibrato included, makes over the loop. The
        // second pass can only be scaled once this total is known.
        double cycles = 0;
        for (size_t i = 0; i < loopSamples; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            double f = v.pitch;
            if (v.vibrato.depth > 0 && v.vibrato.rate > 0) {
                double cycle = v.vibrato.rate * t;
                f *= std::exp2(v.vibrato.depth * Sine()(cycle - std::floor(cycle)) / 12.0);
            }
            freq[i] = f;
            cycles += f / kSampleRate;
        }
        // A total of 440.3 cycles is scaled by 440 / 440.3, a slight retuning that brings the
        // phase back to its start at the seam. At least one cycle is kept.
        double scale = std::max(1.0, std::round(cycles)) / cycles;
        std::vector<float> raw(loopSamples);
        double phase = 0;
        for (size_t i = 0; i < loopSamples; ++i) {
            double dt = freq[i] * scale / kSampleRate;
            raw[i] = Oscillator(v.wave, phase, dt);
            phase += dt;
            phase -= std::floor(phase);
        }
        // Filter two laps: the second starts from the state the first ended in, so it repeats.
        LowPass lp;
        lp.Set(v.cutoff);
        for (float x : raw) lp.Process(x);
        for (size_t i = 0; i < loopSamples; ++i) out[i] = lp.Process(raw[i]) * (1.0f - noiseAmount);
    }
    if (noiseAmount > 0) {
        // Runs 50 ms of noise through the filter and discards it, so the loop does not begin with
        // the filter filling up from zero.
        const size_t preRoll = kSampleRate / 20;
        // The `fade` extra samples are the natural continuation of the noise past the loop's end;
        // they are blended into its start below.
        std::vector<float> noise(loopSamples + fade);
        LowPass lp;
        lp.Set(v.wave == Wave::Noise ? v.cutoff : v.noiseCutoff);
        for (size_t i = 0; i < preRoll; ++i) lp.Process(rng.Signed());
        for (float& x : noise) x = lp.Process(rng.Signed());
        float level = v.wave == Wave::Noise ? 1.0f : 2.0f * noiseAmount;
        for (size_t i = 0; i < loopSamples; ++i) {
            float x = noise[i];
            if (i < fade) {
                // At the seam the weight is almost all on the continuation, so the first sample
                // follows on from the last. Sine and cosine weights keep the power even, as their
                // squares add up to 1 and the two stretches of noise are unrelated.
                double w = (static_cast<double>(i) + 0.5) / static_cast<double>(fade) * std::numbers::pi / 2;
                x = static_cast<float>(noise[i] * std::sin(w) + noise[loopSamples + i] * std::cos(w));
            }
            out[i] += x * level;
        }
    }
    // The tremolo comes last and covers tone and noise alike; its rate was snapped above, so it
    // also closes at the seam.
    for (size_t i = 0; i < loopSamples; ++i)
        out[i] *= TremoloGain(v.tremolo, static_cast<double>(i) / kSampleRate);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Bank parsing.

const char* const kVoiceFields[] = {
    "wave",     "pitch",   "slide", "attack", "decay",  "sustain",      "release",
    "noise",    "noiseCutoff",     "cutoff", "vibrato", "tremolo",      "mix",
    "start",    "notes",   "tempo", "stepsPerBeat",    "scatter",       "spread", "hitLength"};
const char* const kClipFields[] = {"kind", "loop", "duration", "gain", "voices", "comment"};

// The table behind this must keep in step with Parser::VoiceFields. A field handled there but not
// listed is rejected as unknown, and one listed but not handled is accepted and ignored.
bool IsVoiceField(const std::string& k) {
    return std::find(std::begin(kVoiceFields), std::end(kVoiceFields), k) != std::end(kVoiceFields);
}
bool IsClipField(const std::string& k) {
    return std::find(std::begin(kClipFields), std::end(kClipFields), k) != std::end(kClipFields);
}

// Stream output keeps messages short: 0.05 prints as "0.05", where std::to_string would give
// "0.050000".
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Checks one clip's JSON and turns it into a ClipDesc. Every failure goes through Fail, so each
// error names the file, the clip and the field.
class Parser {
public:
    Parser(const std::string& file, const std::string& clip) : file_(file), clip_(clip) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw BankError(file_, clip_, field, problem);
    }

    float Number(const Json& j, const std::string& field, float lo, float hi) const {
        if (!j.is_number()) Fail(field, "must be a number, not " + std::string(j.type_name()));
        double d = j.get<double>();
        // Both limits are allowed values. The check is made on the double, before the value is
        // narrowed to float.
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(field, Num(static_cast<float>(d)) + " is outside " + Num(lo) + " .. " + Num(hi));
        return static_cast<float>(d);
    }
    int Integer(const Json& j, const std::string& field, int lo, int hi) const {
        // The JSON type decides, so 4.0 is refused even though its value is whole. Reading 64 bits
        // first means that 3000000000 is reported as out of range and not wrapped into an int.
        if (!j.is_number_integer()) Fail(field, "must be a whole number");
        int64_t v = j.get<int64_t>();
        if (v < lo || v > hi)
            Fail(field, std::to_string(v) + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
        return static_cast<int>(v);
    }
    bool Bool(const Json& j, const std::string& field) const {
        if (!j.is_boolean()) Fail(field, "must be true or false");
        return j.get<bool>();
    }
    // Returns a reference into the JSON value, valid only as long as that value lives.
    const std::string& String(const Json& j, const std::string& field) const {
        if (!j.is_string()) Fail(field, "must be a string, not " + std::string(j.type_name()));
        return j.get_ref<const std::string&>();
    }

    Modulation Mod(const Json& j, const std::string& field, float maxRate, float maxDepth) const {
        if (!j.is_object()) Fail(field, "must be an object with \"rate\" and \"depth\"");
        // Starts from a fresh Modulation, so a voice that gives only a rate does not inherit the
        // clip's depth.
        Modulation m;
        for (auto& [k, val] : j.items()) {
            if (k == "rate") m.rate = Number(val, field + ".rate", 0, maxRate);
            else if (k == "depth") m.depth = Number(val, field + ".depth", 0, maxDepth);
            else Fail(field + "." + k, "unknown field (use rate, depth)");
        }
        return m;
    }

    // Applies the voice fields of `j` (a clip or one of its voices) onto `v`.
    void VoiceFields(const Json& j, const std::string& prefix, Voice& v) const {
        for (auto& [k, val] : j.items()) {
            // Clip-level keys such as "gain" are passed over here; CheckKeys has already refused
            // the unknown ones.
            if (!IsVoiceField(k)) continue;
            std::string f = prefix + k;
            if (k == "wave") {
                const std::string& w = String(val, f);
                if (w == "sine") v.wave = Wave::Sine;
                else if (w == "square") v.wave = Wave::Square;
                else if (w == "triangle") v.wave = Wave::Triangle;
                else if (w == "saw") v.wave = Wave::Saw;
                else if (w == "noise") v.wave = Wave::Noise;
                else Fail(f, "'" + w + "' is not one of sine, square, triangle, saw, noise");
            } else if (k == "pitch") v.pitch = Number(val, f, 20, 12000);
            else if (k == "slide") v.slide = Number(val, f, -48, 48);
            else if (k == "attack") v.attack = Number(val, f, 0, 10);
            else if (k == "decay") v.decay = Number(val, f, 0, 10);
            else if (k == "sustain") v.sustain = Number(val, f, 0, 1);
            else if (k == "release") v.release = Number(val, f, 0, 10);
            else if (k == "noise") v.noise = Number(val, f, 0, 1);
            else if (k == "noiseCutoff") v.noiseCutoff = Number(val, f, 20, 20000);
            else if (k == "cutoff") v.cutoff = Number(val, f, 20, 20000);
            else if (k == "vibrato") v.vibrato = Mod(val, f, 30, 12);
            else if (k == "tremolo") v.tremolo = Mod(val, f, 60, 1);
            else if (k == "mix") v.mix = Number(val, f, 0, 4);
            else if (k == "start") v.start = Number(val, f, 0, 60);
            else if (k == "tempo") v.tempo = Number(val, f, 20, 400);
            else if (k == "stepsPerBeat") v.stepsPerBeat = Integer(val, f, 1, 8);
            else if (k == "scatter") v.scatter = Number(val, f, 0, 200);
            else if (k == "spread") v.spread = Number(val, f, 0, 24);
            else if (k == "hitLength") v.hitLength = Number(val, f, 0.001f, 5);
            else if (k == "notes") {
                const std::string& text = String(val, f);
                try {
                    // Also sets patternSteps, so the notes and the pattern length always change
                    // together.
                    v.notes = ParseNotes(text, v.patternSteps);
                } catch (const std::invalid_argument& e) {
                    Fail(f, e.what());
                }
                // A pattern made only of rests parses without error but is refused here.
                if (v.notes.empty()) Fail(f, "the pattern has no notes");
            }
        }
    }

    // A clip may hold both voice and clip fields, an entry of its "voices" list only voice fields
    // and "comment". A misspelt key therefore fails instead of being ignored.
    void CheckKeys(const Json& j, const std::string& prefix, bool clipLevel) const {
        for (auto& [k, val] : j.items()) {
            (void)val;
            if (IsVoiceField(k)) continue;
            if (clipLevel && IsClipField(k)) continue;
            if (!clipLevel && k == "comment") continue;
            Fail(prefix + k, "unknown field");
        }
    }

    // Reads the clip's own fields, then its voices, and last checks the rules that span several
    // fields. Those have to wait, because a voice may take part of its settings from the clip.
    ClipDesc Clip(const Json& j) const {
        if (!j.is_object()) Fail("", "must be an object of clip fields");
        CheckKeys(j, "", true);
        ClipDesc c;
        c.name = clip_;
        if (auto it = j.find("kind"); it != j.end()) {
            const std::string& k = String(*it, "kind");
            if (k == "effect") c.kind = ClipKind::Effect;
            else if (k == "music") c.kind = ClipKind::Music;
            else Fail("kind", "'" + k + "' is not one of effect, music");
        }
        if (auto it = j.find("loop"); it != j.end()) c.loop = Bool(*it, "loop");
        if (auto it = j.find("duration"); it != j.end()) c.duration = Number(*it, "duration", 0.01f, 120);
        // Depends on the kind, which must therefore be read before the gain.
        float limit = c.kind == ClipKind::Music ? kMusicPeakLimit : kEffectPeakLimit;
        if (auto it = j.find("gain"); it != j.end()) {
            c.gain = Number(*it, "gain", -60, 0);
            if (c.gain > limit)
                Fail("gain", Num(c.gain) + " dBFS is louder than the " +
                                 (c.kind == ClipKind::Music ? std::string("music") : std::string("effect")) +
                                 " limit of " + Num(limit) + " dBFS");
        } else {
            c.gain = c.kind == ClipKind::Music ? -14.0f : -8.0f;
        }

        // Voice fields written on the clip are defaults that each listed voice starts from.
        // Without a "voices" list they form the clip's only voice.
        Voice defaults;
        VoiceFields(j, "", defaults);
        if (auto it = j.find("voices"); it != j.end()) {
            if (!it->is_array() || it->empty()) Fail("voices", "must be a list of voice objects");
            for (size_t i = 0; i < it->size(); ++i) {
                std::string prefix = "voices[" + std::to_string(i) + "].";
                const Json& vj = (*it)[i];
                if (!vj.is_object()) Fail("voices[" + std::to_string(i) + "]", "must be an object of voice fields");
                CheckKeys(vj, prefix, false);
                Voice v = defaults;
                // If the clip has notes and a voice gives only "scatter", the inherited notes are
                // cleared; otherwise the check further down would refuse the voice for having
                // both. A voice that writes both itself is still refused.
                if (vj.contains("notes") || vj.contains("scatter")) {
                    // A voice's own rhythm replaces the clip's.
                    if (!vj.contains("notes")) { v.notes.clear(); v.patternSteps = 0; }
                    if (!vj.contains("scatter")) v.scatter = 0;
                }
                VoiceFields(vj, prefix, v);
                c.voices.push_back(v);
            }
        } else {
            c.voices.push_back(defaults);
        }

        for (size_t i = 0; i < c.voices.size(); ++i) {
            const Voice& v = c.voices[i];
            std::string prefix = c.voices.size() > 1 || j.contains("voices") ? "voices[" + std::to_string(i) + "]." : "";
            if (!v.notes.empty() && v.scatter > 0)
                Fail(prefix + "scatter", "a voice has either notes or scattered hits, not both");
            // A sliding tone would end at another pitch than it began, so it could not meet itself
            // at the seam.
            if (c.loop && v.sustained() && v.slide != 0)
                Fail(prefix + "slide", "a held tone of a looping clip cannot slide");
            if (c.loop && v.scatter > 0 && c.duration <= 0)
                Fail("duration", "a looping clip with scattered hits needs a duration");
        }
        // A loop with notes can take its length from its longest pattern; a held tone has no
        // length of its own.
        if (c.loop && c.duration <= 0) {
            bool patterned = std::any_of(c.voices.begin(), c.voices.end(),
                                         [](const Voice& v) { return !v.notes.empty(); });
            if (!patterned) Fail("duration", "a looping clip without notes needs a duration");
        }
        if (!c.loop && c.duration <= 0 &&
            std::any_of(c.voices.begin(), c.voices.end(), [](const Voice& v) { return v.scatter > 0; }))
            Fail("duration", "a clip with scattered hits needs a duration");
        // Catches lengths worked out from notes or envelopes, which the range check on "duration"
        // never sees.
        float seconds = ClipSeconds(c);
        if (seconds <= 0.01f || seconds > 120)
            Fail("duration", "the clip would last " + Num(seconds) + " s (0.01 .. 120)");
        return c;
    }

private:
    const std::string& file_;
    const std::string& clip_;
};

}  // namespace

// The message is built from the members and not from the parameters, since clip_ has been moved
// from by then.
BankError::BankError(std::string file_, std::string clip_, std::string field_, std::string problem_)
    : ContentError(file_, clip_, field_, problem_),
      clip(std::move(clip_)),
      message(FormatBankError(file, clip, field, problem)) {}

// Searches in order and returns null when no clip has the name. The pointer leads into `clips`, so
// it is lost when that list is reallocated.
const ClipDesc* Bank::Find(const std::string& name) const {
    for (const ClipDesc& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

float NoteFrequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) throw std::invalid_argument("'" + name + "' is not a note name");
    char letter = name[0];
    if (letter < 'A' || letter > 'G') throw std::invalid_argument("'" + name + "' is not a note name");
    // Semitones count from C, where the octave number changes, so A is 9.
    int semi = kSemitone[letter - 'A'];
    size_t i = 1;
    // An accidental may cross the octave: Cb4 gives semitone -1 and thus the same pitch as B3.
    if (name[i] == '#') { ++semi; ++i; }
    else if (name[i] == 'b') { --semi; ++i; }
    if (i >= name.size()) throw std::invalid_argument("'" + name + "' has no octave");
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') { negative = true; ++i; }
    // Exactly one digit must remain, so octaves run from -9 to 9 and trailing characters are
    // refused.
    if (i >= name.size() || i + 1 < name.size() || name[i] < '0' || name[i] > '9')
        throw std::invalid_argument("'" + name + "' is not a note name (like C4, F#5, Bb3)");
    octave = (name[i] - '0') * (negative ? -1 : 1);
    // Equal temperament around A4 = note 69 = 440 Hz. C4 is 12 * 5 + 0 = 60, nine semitones lower,
    // which gives about 261.63 Hz.
    int midi = 12 * (octave + 1) + semi;
    return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

// Reads tokens separated by spaces and places them one after another. "C4:2 - E4" puts C4 at step
// 0 for 2 steps, a rest at step 2 and E4 at step 3, and sets patternSteps to 4. Throws
// std::invalid_argument naming the bad token.
std::vector<Note> ParseNotes(const std::string& pattern, int& patternSteps) {
    std::vector<Note> notes;
    std::istringstream in(pattern);
    std::string token;
    int step = 0;
    while (in >> token) {
        std::string head = token;
        int length = 1;
        if (auto colon = token.find(':'); colon != std::string::npos) {
            head = token.substr(0, colon);
            std::string len = token.substr(colon + 1);
            // At most three digits reach stoi, so it can neither overflow nor meet a sign.
            if (len.empty() || len.size() > 3 || !std::all_of(len.begin(), len.end(), ::isdigit) ||
                std::stoi(len) < 1)
                throw std::invalid_argument("token '" + token + "': the length after ':' must be 1 .. 999 steps");
            length = std::stoi(len);
        }
        if (head == "-" || head == ".") {
            step += length;
            continue;
        }
        Note n;
        n.step = step;
        n.length = length;
        if (head == "x") {
            n.frequency = 0;
        } else {
            try {
                n.frequency = NoteFrequency(head);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument("token '" + token + "': " + e.what());
            }
            // The same limits as the "pitch" field, so notes cannot go where a plain pitch may
            // not.
            if (n.frequency < 20 || n.frequency > 12000)
                throw std::invalid_argument("token '" + token + "': outside the playable range");
        }
        notes.push_back(n);
        step += length;
    }
    // Rests at the end count too, so a loop can close with silence before it repeats.
    patternSteps = step;
    return notes;
}

// A given duration wins; otherwise the clip lasts as long as its longest voice. A loop's pattern
// counts without its release, because tails are folded onto the start.
float ClipSeconds(const ClipDesc& clip) {
    if (clip.duration > 0) return clip.duration;
    double seconds = 0;
    for (const Voice& v : clip.voices) {
        double end = v.start;
        if (!v.notes.empty()) {
            if (clip.loop) {
                end += v.PatternSeconds();
            } else {
                // Notes are stored in sequence without overlap, so the last one also ends last.
                const Note& last = v.notes.back();
                end += (last.step + last.length) * v.StepSeconds() + std::max(0.005f, v.release);
            }
        } else if (!clip.loop) {
            // Leaves no time for holding: attack 0.01, decay 0.2 and release 0.1 make 0.31 s.
            // VoiceEvents then lets the note go just as the decay ends.
            end += std::max(0.002f, v.attack) + v.decay + std::max(0.005f, v.release);
        }
        seconds = std::max(seconds, end);
    }
    return static_cast<float>(seconds);
}

// Stops at the first bad clip, so a bank is either read whole or not at all. The JSON object keeps
// its keys sorted, so the clips come out in name order and not in file order.
Bank ParseBank(const Json& json, const std::string& file) {
    Bank bank;
    bank.file = file;
    if (!json.is_object()) throw BankError(file, "", "", "must be an object with a \"clips\" object");
    for (auto& [k, v] : json.items()) {
        (void)v;
        if (k != "clips" && k != "comment") throw BankError(file, "", k, "unknown field");
    }
    auto it = json.find("clips");
    if (it == json.end() || !it->is_object() || it->empty())
        throw BankError(file, "", "clips", "must be an object of clips by name");
    for (auto& [name, body] : it->items()) {
        Parser p(file, name);
        if (name.empty()) p.Fail("", "a clip needs a name");
        bank.clips.push_back(p.Clip(body));
    }
    return bank;
}

Bank ParseBankText(const std::string& text, const std::string& file) {
    Json json;
    std::string problem;
    if (!ParseJsonText(text, json, problem)) throw BankError(file, "", "", problem);
    return ParseBank(json, file);
}

Bank LoadBankFile(const std::string& path) {
    std::string text, problem;
    if (!ByteSource::Read(path, text, problem)) throw BankError(path, "", "", "cannot be read (" + problem + ")");
    return ParseBankText(text, path);
}

namespace {

size_t ClipSamples(const ClipDesc& clip) {
    // Never 0, so later code can rely on at least one sample. Voices and mix both take their
    // length from here and therefore always agree.
    return std::max<size_t>(1, static_cast<size_t>(std::lround(ClipSeconds(clip) * kSampleRate)));
}

// One voice of a clip, already folded to the clip's length and scaled by its mix.
std::vector<float> RenderVoice(const ClipDesc& clip, size_t vi) {
    const size_t length = ClipSamples(clip);
    const Voice& v = clip.voices[vi];
    // The voice index shifts the seed, so two noise voices of one clip do not produce the same
    // noise.
    Rng rng(HashName(clip.name) + vi * 7919);
    std::vector<float> buf;
    if (clip.loop && v.sustained()) {
        buf = RenderHeldLoop(v, length, rng);
    } else {
        // Loop clips keep their events' tails and fold them onto the start below.
        double span = clip.loop ? static_cast<double>(length) / kSampleRate : ClipSeconds(clip);
        buf.assign(length, 0.0f);
        for (const Event& e : VoiceEvents(v, span, clip.loop, rng)) RenderEvent(v, e, rng, buf);
        // A sine has no overtones to soften; noise voices filter their own noise.
        if (v.wave != Wave::Noise && v.wave != Wave::Sine && v.cutoff < kSampleRate * 0.45f) {
            // Adds 100 ms of silence for the filter to ring out into; the fold below then carries
            // that ringing over the seam.
            if (clip.loop) buf.resize(buf.size() + kSampleRate / 10, 0.0f);  // filter ring-out
            LowPass lp;
            lp.Set(v.cutoff);
            for (float& x : buf) x = lp.Process(x);
        }
    }
    std::vector<float> out(length, 0.0f);
    // A loop folds whatever rings past its end back onto its start.
    for (size_t lap = 0; lap < buf.size() && (lap == 0 || clip.loop); lap += length) {
        // With a length of 1000 and 2300 samples rendered, a loop adds laps at 0, 1000 and 2000,
        // the last holding 300 samples. A one-shot takes only the first lap, which cuts its tail.
        size_t n = std::min(length, buf.size() - lap);
        const float* src = buf.data() + lap;
        for (size_t i = 0; i < n; ++i) out[i] += src[i] * v.mix;
    }
    return out;
}

// Mixed voices -> the finished clip: at rest at both ends (one-shots), normalised to its gain.
void Finish(const ClipDesc& clip, std::vector<float>& out) {
    const size_t length = out.size();
    if (!clip.loop) {
        // Fades of 1 ms in and 10 ms out, or a quarter of the clip if shorter. Below four samples
        // both are 0, so the loops do not run and nothing is divided by zero.
        size_t in = std::min<size_t>(kSampleRate / 1000, length / 4);
        size_t fade = std::min<size_t>(kSampleRate / 100, length / 4);
        for (size_t i = 0; i < in; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(in);
        for (size_t i = 0; i < fade; ++i) out[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    // Measured after the fades, which may have lowered the loudest sample.
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::abs(x));
    // Guards the division below. The file name is left empty because a ClipDesc does not carry it;
    // SynthesizeAll fills it in.
    if (!(peak > 1e-6f)) throw BankError("", clip.name, "", "synthesises to silence");
    // Brings the loudest sample to the gain: -8 dBFS is about 0.398 of full scale, so a mix that
    // peaks at 2.0 is scaled by 0.199.
    float scale = std::pow(10.0f, clip.gain / 20.0f) / peak;
    for (float& x : out) x *= scale;
}

}  // namespace

// Renders one clip on the calling thread. The voices are added in the same order as in
// SynthesizeAll, so both give equal samples.
std::vector<float> Synthesize(const ClipDesc& clip) {
    std::vector<float> out(ClipSamples(clip), 0.0f);
    for (size_t vi = 0; vi < clip.voices.size(); ++vi) {
        std::vector<float> voice = RenderVoice(clip, vi);
        for (size_t i = 0; i < out.size(); ++i) out[i] += voice[i];
    }
    Finish(clip, out);
    return out;
}

// Renders every voice as a task of its own, so one clip with many voices is shared among threads
// too. The result has one entry per clip, in the order of bank.clips.
std::vector<std::vector<float>> SynthesizeAll(const Bank& bank, unsigned threads) {
    struct Task {
        size_t clip, voice;
        double cost;
    };
    std::vector<Task> tasks;
    for (size_t c = 0; c < bank.clips.size(); ++c)
        for (size_t v = 0; v < bank.clips[c].voices.size(); ++v)
            tasks.push_back({c, v, ClipSeconds(bank.clips[c])});
    // Longest first, so that no long voice starts last.
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task& a, const Task& b) { return a.cost > b.cost; });
    // All slots exist before the threads start and each task writes only its own, so the samples
    // need no lock.
    std::vector<std::vector<std::vector<float>>> voices(bank.clips.size());
    for (size_t c = 0; c < bank.clips.size(); ++c) voices[c].resize(bank.clips[c].voices.size());

    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        // fetch_add hands each index to exactly one thread, and a thread ends once the tasks have
        // run out.
        for (size_t i; (i = next.fetch_add(1)) < tasks.size();) {
            try {
                voices[tasks[i].clip][tasks[i].voice] = RenderVoice(bank.clips[tasks[i].clip], tasks[i].voice);
            } catch (...) {
                // An exception that left a thread's function would end the program, so the first
                // one is kept and rethrown after the join. The other tasks still run.
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // At least one thread and no more than there are tasks; the inner max keeps the upper limit
    // valid for a bank without clips.
    threads = std::clamp<unsigned>(threads, 1, static_cast<unsigned>(std::max<size_t>(1, tasks.size())));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread does its share through work() below.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // Both `failure` and `voices` may be read without a lock only after all threads have joined.
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);

    std::vector<std::vector<float>> clips(bank.clips.size());
    for (size_t c = 0; c < bank.clips.size(); ++c) {
        std::vector<float>& out = clips[c];
        out.assign(ClipSamples(bank.clips[c]), 0.0f);
        for (const std::vector<float>& voice : voices[c])
            for (size_t i = 0; i < out.size(); ++i) out[i] += voice[i];
        // Frees this clip's voices before the next mix is allocated, which limits the peak memory
        // use.
        voices[c].clear();
        try {
            Finish(bank.clips[c], out);
        } catch (const BankError& e) {
            // Throws the error again with the bank's file name, which Finish does not know.
            throw BankError(bank.file, e.clip, e.field, e.problem);
        }
    }
    return clips;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Scaling by 32767 keeps both signs symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
        // Samples beyond full scale are clipped and do not wrap.
        float v = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
        pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    return pcm;
}

float PeakDbfs(const std::vector<float>& samples) {
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::abs(x));
    // Silence gives minus infinity explicitly. A peak of 0.5 is about -6.02 dBFS.
    return peak > 0 ? 20.0f * std::log10(peak) : -std::numeric_limits<float>::infinity();
}

float RmsDbfs(const std::vector<float>& samples) {
    // Without this an empty input would divide 0 by 0. The sum below is kept in double so that
    // small squares are not lost over a long clip.
    if (samples.empty()) return -std::numeric_limits<float>::infinity();
    double sum = 0;
    for (float x : samples) sum += static_cast<double>(x) * x;
    double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    return rms > 0 ? static_cast<float>(20.0 * std::log10(rms)) : -std::numeric_limits<float>::infinity();
}

}  // namespace rt::synth
