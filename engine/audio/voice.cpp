/*
 * Speaks lines of text one at a time: a text and the voice settings are hashed into the name of an
 * Opus file, which is decoded whole to PCM and played on a single OpenAL source. Say only queues a
 * text; TickVoice starts what was queued, ducks the music, moves the play position and goes on to
 * the next waiting line at the end of one. That position follows the time passed to TickVoice and
 * not the device, so lines also run and end with no output open. All of it works on the one
 * VoiceState behind V().
 */
#include "engine/audio/voice.h"

#include <AL/al.h>
#include <opusfile.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/platform/byte_source.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/spoken_text.h"
#include "engine/time/clock.h"

namespace rt {

namespace {

constexpr int kVoiceRate = 48000;    // Opus decodes at 48 kHz
constexpr float kDuckedGain = 0.3f;  // about -10 dB under a line
// Times for the full swing between 1 and kDuckedGain. TickVoice makes rates of them: 0.7 / 0.15 is
// about 4.7 per second down, 0.7 / 0.4 is 1.75 per second up.
constexpr float kDuckDownSeconds = 0.15f;
constexpr float kDuckUpSeconds = 0.4f;

struct Line {
    std::string text;
    std::vector<int16_t> pcm;
    bool whilePaused = false;  // started while time stood still: a paused popup's own words
};

// While `playing` is true, `line.pcm` is not empty, because Start refuses a line without samples.
// `al` and `buffer` mean something only for the device generation stored beside them.
struct VoiceState {
    bool enabled = true;
    float volume = 1;
    float duck = 1;
    // The voice settings as the key sees them, read once per assets folder.
    std::string settingsPath, settings;
    std::map<std::string, float> seconds;  // line file -> seconds (content checks)
    bool playing = false;
    bool frozen = false;
    Line line;
    // Seconds into the line, moved by TickVoice and held while `frozen`.
    double position = 0;
    std::vector<std::string> asked;    // this frame, started at its end
    std::vector<std::string> waiting;  // to follow the playing line
    std::vector<VoiceRecord> said;
    // The key is the path from LinePath, so other voice settings lead to another entry.
    std::map<std::string, std::vector<int16_t>> prepared;  // text -> its line decoded ahead
    size_t decodes = 0;
    ALuint al = 0, buffer = 0;
    uint32_t generation = 0;
    float sentGain = -1;
};

VoiceState& V() {
    // Never deleted, so the state is still there for code that runs during static destruction.
    static VoiceState* v = new VoiceState;
    return *v;
}

bool ReadBytes(const std::string& path, std::string& out) {
    std::string problem;
    return ByteSource::Read(path, out, problem);
}

// The "synthesis" object of assets/voice/voice.json, compact: what a line's key depends on.
const std::string& VoiceSettings() {
    VoiceState& v = V();
    std::string path = SceneLoader::AssetPath("voice/voice.json");
    // The path is stored before the read, so a missing or broken file gives empty settings and is
    // not read again until the path changes or StartVoice clears it. The cached lengths go with
    // the old settings.
    if (path == v.settingsPath) return v.settings;
    v.settingsPath = path;
    v.settings.clear();
    v.seconds.clear();
    std::string text;
    if (!ReadBytes(path, text)) return v.settings;
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        // dump() writes object keys sorted and without spaces, so reformatting the file keeps
        // every line's key, while changing a value in "synthesis" changes them all.
        if (doc.is_object() && doc.contains("synthesis")) v.settings = doc["synthesis"].dump();
    } catch (const nlohmann::json::exception& e) {
        Log::Error("voice: " + path + ": " + e.what());
    }
    return v.settings;
}

// 64-bit FNV-1a.
std::string Hash(const std::string& s) {
    // Line files are found by this value: a change to the numbers or to the order of the two steps
    // would orphan the existing files.
    uint64_t h = 1469598103934665603ull;
    // Unsigned, so a UTF-8 byte such as 0xC3 enters as 195 and is not sign-extended over the upper
    // bits.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Decodes a line file to 48 kHz mono samples; empty when it is missing or broken.
std::vector<int16_t> Decode(const std::string& path) {
    std::vector<int16_t> pcm;
    std::string bytes;
    if (!ReadBytes(path, bytes)) return pcm;
    V().decodes++;
    int err = 0;
    // The decoder reads straight from `bytes` without copying, so `bytes` has to live until
    // op_free.
    OggOpusFile* of = op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &err);
    if (!of) {
        Log::Warn("voice: " + path + " is not an Opus file (error " + std::to_string(err) + ")");
        return pcm;
    }
    int channels = std::max(1, op_channel_count(of, -1));
    // 5760 samples per channel are 120 ms at 48 kHz, the longest Opus packet. op_read takes the
    // size in values over all channels but returns samples per channel.
    std::vector<opus_int16> block(static_cast<size_t>(5760 * channels));
    for (;;) {
        int n = op_read(of, block.data(), static_cast<int>(block.size()), nullptr);
        // A hole is a gap in the data after which reading can go on. Other errors end the loop and
        // keep what was decoded so far.
        if (n == OP_HOLE) continue;
        if (n <= 0) {
            if (n < 0) Log::Warn("voice: " + path + ": decoding stopped (error " + std::to_string(n) + ")");
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Summed as int because two loud channels overflow 16 bits: 30000 + 30000 = 60000,
            // averaged back to 30000.
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += block[static_cast<size_t>(i * channels + c)];
            pcm.push_back(static_cast<int16_t>(sum / channels));
        }
    }
    op_free(of);
    return pcm;
}

bool DeviceValid() {
    VoiceState& v = V();
    return v.al != 0 && Audio::OutputOpen() && v.generation == AudioBackend::Generation();
}

void ReleaseDevice() {
    VoiceState& v = V();
    // Ids from a closed or reopened output are only forgotten: deleting them could hit objects of
    // the new one.
    if (DeviceValid()) {
        alSourceStop(v.al);
        // OpenAL refuses to delete a buffer that is still attached to a source, so it is detached
        // first.
        alSourcei(v.al, AL_BUFFER, 0);
        alDeleteSources(1, &v.al);
        if (v.buffer) alDeleteBuffers(1, &v.buffer);
    }
    v.al = 0;
    v.buffer = 0;
    v.sentGain = -1;
}

float Gain() { return AudioBackend::OutputGain(V().volume); }

void StartDevice() {
    VoiceState& v = V();
    ReleaseDevice();
    // Without an output `al` stays 0 and the line goes on silently, timed by TickVoice.
    if (!Audio::OutputOpen() || v.line.pcm.empty()) return;
    v.generation = AudioBackend::Generation();
    alGenSources(1, &v.al);
    alGenBuffers(1, &v.buffer);
    alBufferData(v.buffer, AL_FORMAT_MONO16, v.line.pcm.data(),
                 static_cast<ALsizei>(v.line.pcm.size() * sizeof(int16_t)), kVoiceRate);
    alSourcei(v.al, AL_BUFFER, static_cast<ALint>(v.buffer));
    v.sentGain = Gain();
    AudioBackend::SetSourceParams(v.al, v.sentGain, 1.0f, 0);
    alSourcePlay(v.al);
    // Clears the error flag, so that a failure here does not turn up in a later check.
    alGetError();
}

// Leaves `asked` and `waiting` alone; the caller decides whether the next line starts.
void StopLine() {
    VoiceState& v = V();
    ReleaseDevice();
    v.playing = false;
    v.frozen = false;
    v.position = 0;
    v.line = Line{};
}

bool Start(const std::string& text) {
    VoiceState& v = V();
    const std::string path = Voice::LinePath(text);
    auto ready = v.prepared.find(path);
    // Copied, not moved, so a prepared line can be spoken again without decoding. An empty entry
    // stands for a line already found missing.
    std::vector<int16_t> pcm = ready != v.prepared.end() ? ready->second : Decode(path);
    // Returns before StopLine, so a text without a line does not cut off the one playing.
    if (pcm.empty()) {
        Log::Warn("voice: no line for \"" + text + "\" (" + Voice::LinePath(text) + ")");
        return false;
    }
    // This empties v.line, so `text` must not be a reference to v.line.text.
    StopLine();
    v.line.text = text;
    v.line.pcm = std::move(pcm);
    v.playing = true;
    v.line.whilePaused = Time::timeScale <= 0;
    v.frozen = false;
    v.position = 0;
    v.said.push_back({text, Time::time, Time::unscaledTime, Time::frameCount});
    StartDevice();
    return true;
}

void StartWaiting() {
    VoiceState& v = V();
    // Texts that fail to start are dropped until one plays or the list is empty.
    while (!v.waiting.empty()) {
        std::string next = v.waiting.front();
        v.waiting.erase(v.waiting.begin());
        if (Start(next)) return;
    }
}

}  // namespace

// ---- Voice ---------------------------------------------------------------------------------

std::string Voice::LineKey(const std::string& text) { return Hash(VoiceSettings() + "\n" + text); }

std::string Voice::LinePath(const std::string& text) {
    return SceneLoader::AssetPath("voice/" + LineKey(text) + ".opus");
}

float Voice::LineSeconds(const std::string& text) {
    VoiceState& v = V();
    // Comes before the lookup because LinePath may reload the settings, which clears `seconds`.
    std::string path = LinePath(text);
    if (auto it = v.seconds.find(path); it != v.seconds.end()) return it->second;
    // 72000 samples give 1.5 s; a missing or broken file gives 0, which is cached too.
    float s = static_cast<float>(Decode(path).size()) / kVoiceRate;
    v.seconds[path] = s;
    return s;
}

// Returns the first problem found, or an empty string. A `shownSeconds` of 0 or less skips the
// length check.
std::string Voice::LineProblem(const std::string& text, float shownSeconds) {
    if (VoiceSettings().empty())
        return "no voice settings (assets/voice/voice.json with a \"synthesis\" object)";
    std::string path = LinePath(text);
    if (!ByteSource::Exists(path)) {
        // The tool keeps an index of the text each line was made from.
        std::string index;
        bool known = false;
        if (ReadBytes(SceneLoader::AssetPath("voice/lines.json"), index)) {
            try {
                nlohmann::json doc = nlohmann::json::parse(index);
                // A text in the index without a file under its present key was made with other
                // settings. An unreadable index counts as not knowing the text.
                known = doc.is_object() && doc.contains("lines") && doc["lines"].contains(text);
            } catch (const nlohmann::json::exception&) {
            }
        }
        return std::string(known ? "the voice line of \"" + text + "\" is out of date (the voice settings changed)"
                                 : "\"" + text + "\" has no voice line") +
               ": run tools/voice_lines.sh";
    }
    float seconds = LineSeconds(text);
    if (seconds <= 0) return "the voice line of \"" + text + "\" (" + path + ") cannot be decoded";
    if (shownSeconds > 0 && seconds > shownSeconds) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "its voice line lasts %.2f s but \"%s\" is shown for %.2f s", seconds,
                      text.c_str(), shownSeconds);
        return buf;
    }
    return "";
}

// True means queued, not that a line exists: that comes out in the next TickVoice.
bool Voice::Say(const std::string& text) {
    VoiceState& v = V();
    if (!v.enabled || text.empty()) return false;
    // Asked twice on one frame (a label that speaks and a script that says it): said once.
    if (std::find(v.asked.begin(), v.asked.end(), text) == v.asked.end()) v.asked.push_back(text);
    return true;
}

void Voice::Prepare(const std::string& text) {
    VoiceState& v = V();
    std::string path = LinePath(text);
    if (text.empty() || v.prepared.count(path)) return;
    v.prepared[path] = Decode(path);  // empty when there is no line: not tried again
}

void Voice::KeepPrepared(const std::vector<std::string>& texts) {
    VoiceState& v = V();
    std::set<std::string> keep;
    for (const std::string& t : texts) keep.insert(LinePath(t));
    for (auto it = v.prepared.begin(); it != v.prepared.end();) it = keep.count(it->first) ? std::next(it) : v.prepared.erase(it);
}

std::vector<std::string> Voice::TextsOf(const std::vector<GameObject*>& roots) {
    std::vector<SpokenText> spoken;
    // An explicit stack instead of recursion. The last root and the last child are visited first,
    // which also sets the order of the result.
    std::vector<GameObject*> open(roots.begin(), roots.end());
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        if (!o) continue;
        for (const auto& c : o->components()) c->SpokenTexts(spoken);
        for (size_t i = 0; i < o->childCount(); ++i) open.push_back(o->GetChild(i));
    }
    std::vector<std::string> out;
    for (SpokenText& t : spoken)
        if (!t.text.empty() && std::find(out.begin(), out.end(), t.text) == out.end()) out.push_back(std::move(t.text));
    return out;
}

size_t Voice::DecodeCount() { return V().decodes; }

void Voice::Stop() {
    V().asked.clear();
    V().waiting.clear();
    StopLine();
}

void Voice::StopText(const std::string& text) {
    VoiceState& v = V();
    v.asked.erase(std::remove(v.asked.begin(), v.asked.end(), text), v.asked.end());
    // Removed from the waiting list before StartWaiting runs, or the stopped text could start
    // again.
    v.waiting.erase(std::remove(v.waiting.begin(), v.waiting.end(), text), v.waiting.end());
    if (v.playing && v.line.text == text) {
        StopLine();
        StartWaiting();
    }
}

bool Voice::Speaking() { return V().playing; }
const std::string& Voice::SpeakingText() { return V().line.text; }
float Voice::Position() { return static_cast<float>(V().position); }

void Voice::SetEnabled(bool on) {
    V().enabled = on;
    if (!on) Stop();
}
bool Voice::Enabled() { return V().enabled; }

void Voice::SetVolume(float volume) { V().volume = std::clamp(volume, 0.0f, 1.0f); }
float Voice::Volume() { return V().volume; }

float Voice::MusicDuck() { return V().duck; }

const std::vector<VoiceRecord>& Voice::Said() { return V().said; }
void Voice::ClearSaid() { V().said.clear(); }

// ---- between the module and the voice ------------------------------------------------------

void AudioBackend::StartVoice() {
    VoiceState& v = V();
    v.said.clear();
    v.asked.clear();
    v.waiting.clear();
    v.enabled = true;
    v.volume = 1;
    v.duck = 1;
    // Forces the settings to be read again for the next key, which also drops the cached lengths.
    v.settingsPath.clear();
    v.prepared.clear();
    StopLine();
}

void AudioBackend::StopVoice() {
    Voice::Stop();
    V().duck = 1;
}

void AudioBackend::TickVoice(float realSeconds) {
    VoiceState& v = V();
    // Texts shown this frame: the first replaces what was speaking, the others follow it.
    if (!v.asked.empty()) {
        std::vector<std::string> asked;
        asked.swap(v.asked);
        // Replaces the list, so texts still waiting from earlier frames are dropped. Asked A, B,
        // C: A starts, B and C wait.
        v.waiting.assign(asked.begin() + 1, asked.end());
        if (!Start(asked.front())) StartWaiting();
    }
    bool audible = v.playing && Gain() > 0;
    bool freeze = Time::timeScale <= 0 && !v.line.whilePaused;
    // Acts only when the state changes, so the source is not paused or restarted on every tick.
    if (v.playing && freeze != v.frozen) {
        v.frozen = freeze;
        if (DeviceValid()) {
            if (freeze) alSourcePause(v.al);
            else alSourcePlay(v.al);
        }
    }
    float target = audible && !v.frozen ? kDuckedGain : 1.0f;
    // A tick of 0.015 s going down moves 0.7 * 0.015 / 0.15 = 0.07, from 1 to 0.93; max and min
    // stop it at the target. This runs before the return below, so the music also comes back up
    // after the last line.
    float speed = (1.0f - kDuckedGain) * realSeconds / (target < v.duck ? kDuckDownSeconds : kDuckUpSeconds);
    v.duck = target < v.duck ? std::max(target, v.duck - speed) : std::min(target, v.duck + speed);
    if (!v.playing) return;
    if (DeviceValid() && Gain() != v.sentGain) {
        v.sentGain = Gain();
        alSourcef(v.al, AL_GAIN, v.sentGain);
    }
    if (v.frozen) return;
    v.position += realSeconds;
    if (v.position * kVoiceRate >= static_cast<double>(v.line.pcm.size())) {
        StopLine();
        StartWaiting();
    }
}

// Adds the line to `out` from the current position without moving it; only TickVoice does that.
// Frame 441 at 44100 Hz lies 0.01 s on, at index 480 of the 48 kHz samples; indexes between two
// samples are interpolated linearly.
void AudioBackend::MixVoice(float* out, size_t count, int sampleRate) {
    VoiceState& v = V();
    float gain = Gain();
    if (!v.playing || v.frozen || gain <= 0) return;
    const std::vector<int16_t>& pcm = v.line.pcm;
    for (size_t k = 0; k < count; ++k) {
        double index = (v.position + static_cast<double>(k) / sampleRate) * kVoiceRate;
        size_t i = static_cast<size_t>(index);
        // Interpolation needs the following sample, so mixing ends at the last one.
        if (i + 1 >= pcm.size()) break;
        float f = static_cast<float>(index - static_cast<double>(i));
        out[k] += (pcm[i] + (pcm[i + 1] - pcm[i]) * f) / 32768.0f * gain;
    }
}

// Drops only the source and buffer: the line stays current and its position keeps moving.
void AudioBackend::ReleaseVoice() { ReleaseDevice(); }

}  // namespace rt
