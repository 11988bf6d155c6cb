/*
 * Plays the clips of the sound bank through OpenAL and keeps its own account of what sounds, so
 * that timing, tests and recordings work without an output device. Clips are synthesised when
 * first needed, uploaded to a device buffer, and their samples then freed. Main sounds have an
 * OpenAL source for each AudioSource, while one-shots borrow voices from a shared pool. Tick
 * drives it after every frame: it records first, then moves the positions on and updates the
 * outputs. State belongs to one engine run, while the parsed bank outlives it.
 */
#include "engine/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/audio/voice.h"
#include "engine/module/module.h"
#include "engine/platform/byte_source.h"
#include "engine/platform/log.h"
#include "engine/platform/memory.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/time/clock.h"

namespace rt {

namespace {

// One-shots that may sound at once; a further one cuts the oldest off.
constexpr size_t kOneShotVoices = 16;

// The length is worked out from the description alone, so it is known before any samples exist.
struct ClipEntry {
    synth::ClipDesc desc;
    float seconds = 0;
    std::vector<int16_t> pcm;
    bool ready = false;  // pcm holds the samples (or synthesis failed, leaving it empty)
};

// A clip's samples on the output device.
struct DeviceBuffer {
    ALuint id = 0;
    size_t bytes = 0;
};

// The parsed bank and its samples. Kept across engine restarts in one process (tests start the
// engine many times) as long as the file reads the same.
struct BankCache {
    std::string path, text;
    std::map<std::string, ClipEntry> clips;
    std::string error;
};

// A sound played once on top of its owner's main clip. Position and length are seconds of the
// clip, and al is 0 when it is only tracked and not heard. The owner is read in every Tick, so
// Unregister has to remove its one-shots before the source goes.
struct OneShot {
    AudioSource* owner = nullptr;
    std::string clip;
    double position = 0;
    float length = 0;
    float volumeScale = 1;
    ALuint al = 0;
};

// Collects the mix in memory until the recording stops. The carry is the part of a sample left
// over from the last frame, which keeps the recording from drifting against real time.
struct Recorder {
    bool active = false;
    std::string path;
    std::vector<float> mix;
    double carry = 0;
};

// What one engine run holds. The sources are registered pointers, not owned. The device and the
// context are either both set or both null, so checking the context is enough. The generation goes
// up with each start and marks OpenAL ids from earlier runs as stale.
struct State {
    bool running = false;
    bool headless = true;
    bool muted = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    uint32_t generation = 0;
    std::map<std::string, DeviceBuffer> buffers;
    std::vector<ALuint> freeVoices;
    size_t voicesMade = 0;
    std::vector<OneShot> oneShots;
    std::vector<AudioSource*> sources;
    std::vector<PlayRecord> plays;
    size_t syntheses = 0;
    Recorder recorder;
    bool outputPaused = false;
};

// Never destroyed: sources freed during static destruction still find it.
State& S() {
    static State* s = new State;
    return *s;
}

BankCache& Cache() {
    static BankCache c;
    return c;
}

// ClipPcm returns a reference, so an unknown name needs an empty vector that lives on.
const std::vector<int16_t> kNoSamples;

void FillCache(const synth::Bank& bank) {
    BankCache& c = Cache();
    c.clips.clear();
    for (const synth::ClipDesc& d : bank.clips) {
        ClipEntry e;
        e.desc = d;
        // Rounds to whole samples so that the length fits the samples: at 1000 samples a second,
        // 0.1234 s becomes 123 samples and 0.123 s. The cast comes before the division, which
        // would otherwise drop the fraction.
        e.seconds = static_cast<float>(std::lround(synth::ClipSeconds(d) * synth::kSampleRate)) /
                    synth::kSampleRate;
        // If two clips share a name, the first one stays.
        c.clips.emplace(d.name, std::move(e));
    }
}

// Clips are synthesised when first asked for (the loading screen asks ahead), not here.
void LoadBank() {
    BankCache& c = Cache();
    const std::string path = SceneLoader::AssetPath("sounds/bank.json");
    std::string text, problem;
    if (!ByteSource::Read(path, text, problem)) {
        // An unreadable bank leaves no clips at all rather than those of an earlier bank.
        c = BankCache{};
        c.path = path;
        c.error = path + ": cannot be read (" + problem + ")";
        Log::Error("audio: " + c.error);
        return;
    }
    // The text is compared, not only the path, so an edited bank is parsed again. A stored error
    // also forces a new try, while an unchanged good bank keeps the samples already made.
    if (c.path != path || c.text != text || !c.error.empty()) {
        c = BankCache{};
        c.path = path;
        c.text = text;
        try {
            FillCache(synth::ParseBankText(text, path));
        } catch (const synth::BankError& e) {
            // Parsing may fail before or after clips were added; a broken bank ends up with none.
            c.clips.clear();
            c.error = e.what();
            Log::Error(std::string("audio: ") + e.what());
            return;
        }
    }
}

ClipEntry* FindClip(const std::string& name) {
    auto it = Cache().clips.find(name);
    return it == Cache().clips.end() ? nullptr : &it->second;
}

void CheckAl(const char* what) {
    // Reading the error also clears it, so each call reports what has gone wrong since the last
    // read.
    ALenum err = alGetError();
    if (err != AL_NO_ERROR) Log::Warn(std::string("audio: OpenAL error ") + std::to_string(err) + " in " + what);
}

// Gives the clip's device buffer, making it on first use. Returns 0 without a context or when the
// clip has no samples, and callers then play nothing.
ALuint Buffer(const std::string& clip) {
    State& s = S();
    if (!s.context) return 0;
    if (auto it = s.buffers.find(clip); it != s.buffers.end()) return it->second.id;
    const std::vector<int16_t>& pcm = Audio::ClipPcm(clip);
    if (pcm.empty()) return 0;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is taken now because pcm refers to the bank's own vector, which is emptied further
    // down.
    const size_t bytes = pcm.size() * sizeof(int16_t);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(bytes), synth::kSampleRate);
    CheckAl("alBufferData");
    s.buffers[clip] = {buffer, bytes};
    // The device keeps its own copy: the bank's goes (made again if a recording asks for it).
    if (ClipEntry* e = FindClip(clip)) {
        e->pcm = {};
        e->ready = false;
    }
    return buffer;
}

// Reuses a voice given back earlier before making a new one, so the pool grows only to the largest
// number in use at once.
ALuint TakeVoice() {
    State& s = S();
    if (!s.context) return 0;
    if (!s.freeVoices.empty()) {
        ALuint v = s.freeVoices.back();
        s.freeVoices.pop_back();
        return v;
    }
    ALuint v = 0;
    alGenSources(1, &v);
    CheckAl("alGenSources");
    s.voicesMade++;
    return v;
}

void GiveBackVoice(ALuint v) {
    if (!v || !S().context) return;
    alSourceStop(v);
    // Detaching matters: OpenAL refuses to delete a buffer that is still attached to a source.
    alSourcei(v, AL_BUFFER, 0);
    S().freeVoices.push_back(v);
}

void OpenDevice(const EngineOptions& options) {
    State& s = S();
    // Picks OpenAL Soft's silent driver for headless runs, unless the environment already names
    // one. It has to be set before the device is opened.
    if (options.headless && !std::getenv("ALSOFT_DRIVERS")) setenv("ALSOFT_DRIVERS", "null", 1);
    s.device = alcOpenDevice(nullptr);
    if (!s.device) {
        Log::Warn("audio: no output device; sounds are tracked but not heard");
        return;
    }
    s.context = alcCreateContext(s.device, nullptr);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        Log::Warn("audio: cannot start an OpenAL context; sounds are tracked but not heard");
        if (s.context) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return;
    }
    // SetMuted may have nothing to act on while no context exists, so the setting is applied here.
    alListenerf(AL_GAIN, s.muted ? 0.0f : 1.0f);
    // Clears any error left by the start, so that the next CheckAl does not blame the wrong call.
    alGetError();
}

// Takes things down in the order OpenAL needs: sources and voices let go of their buffers, then
// the buffers are deleted, then the context is made not current and destroyed, and the device is
// closed last.
void CloseDevice() {
    State& s = S();
    if (!s.context) return;
    AudioBackend::ReleaseVoice();
    for (AudioSource* src : s.sources) AudioBackend::ReleaseSource(*src);
    // Voices still in use go back to the pool first, so the loop below deletes them with the rest.
    for (OneShot& o : s.oneShots)
        if (o.al) GiveBackVoice(o.al);
    s.oneShots.clear();
    for (ALuint v : s.freeVoices) alDeleteSources(1, &v);
    s.freeVoices.clear();
    for (auto& [name, b] : s.buffers) alDeleteBuffers(1, &b.id);
    s.buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

// Linear interpolation into a clip at `index` samples (the caller keeps it inside the clip).
float SampleAt(const std::vector<int16_t>& pcm, double index) {
    // An index of 2.25 between samples of 0 and 16384 gives 0 + (0.5 - 0) * 0.25 = 0.125. The last
    // sample has no neighbour and is held as it is.
    size_t i = static_cast<size_t>(index);
    float f = static_cast<float>(index - static_cast<double>(i));
    float a = pcm[i] / 32768.0f;
    float b = i + 1 < pcm.size() ? pcm[i + 1] / 32768.0f : a;
    return a + (b - a) * f;
}

// Adds `count` samples of a clip that stands at `position` seconds into `out`.
void MixInto(float* out, size_t count, const std::vector<int16_t>& pcm, double position, float rate,
             float gain, bool loop) {
    if (pcm.empty() || gain <= 0) return;
    const double len = static_cast<double>(pcm.size());
    for (size_t k = 0; k < count; ++k) {
        // The step follows the rate: at rate 2 each output sample moves two samples on in the
        // clip. A looping clip wraps round at its length, while any other stops on reaching its
        // last sample.
        double index = (position + static_cast<double>(k) * rate / synth::kSampleRate) * synth::kSampleRate;
        if (loop) index = std::fmod(index, len);
        else if (index >= len - 1) break;
        out[k] += SampleAt(pcm, index) * gain;
    }
}

void RecordFrame(float realSeconds) {
    State& s = S();
    Recorder& r = s.recorder;
    // A frame worth 735.6 samples writes 735 and carries 0.6; the next one of the same length
    // wants 736.2, writes 736 and carries 0.2.
    double want = r.carry + realSeconds * static_cast<double>(synth::kSampleRate);
    size_t count = static_cast<size_t>(want);
    r.carry = want - static_cast<double>(count);
    size_t at = r.mix.size();
    // The new stretch starts as silence, so frames in which nothing sounds still take up their
    // time. The pointer is taken after the resize, which may move the data.
    r.mix.resize(at + count, 0.0f);
    float* out = r.mix.data() + at;
    for (AudioSource* src : s.sources) {
        if (!src->isPlaying()) continue;
        // Samples freed after the upload to the device are synthesised again here.
        MixInto(out, count, Audio::ClipPcm(src->playingClip()), src->time(), AudioBackend::ClampPitch(src->pitch),
                AudioBackend::SourceGain(*src), src->loop);
    }
    AudioBackend::MixVoice(out, count, synth::kSampleRate);
    for (const OneShot& o : s.oneShots)
        MixInto(out, count, Audio::ClipPcm(o.clip), o.position, AudioBackend::ClampPitch(o.owner->pitch),
                AudioBackend::OutputGain(o.owner->volume * o.volumeScale), false);
}

// Writes a 16-bit mono file with a 44-byte header. The RIFF size leaves out its first 8 bytes:
// 1000 samples make 2000 bytes of data and a size of 2036. Numbers go out in the machine's byte
// order, which has to be little-endian for WAV.
bool WriteWav(const std::string& path, const std::vector<float>& mix) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(mix.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(synth::kSampleRate);
    u32(synth::kSampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    std::vector<int16_t> pcm = synth::ToPcm16(mix);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(bytes));
    return static_cast<bool>(out);
}

// In the background the device stops pulling samples (where OpenAL Soft can pause it).
void PauseOutput(bool pause) {
    State& s = S();
    // The flag is set before the device is looked at, so OutputPaused tells what was asked for
    // even where the device cannot pause.
    s.outputPaused = pause;
    if (!s.device || !alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) return;
    using DeviceCall = void(ALC_APIENTRY*)(ALCdevice*);
    // These functions belong to an extension, so they are looked up at run time and not linked.
    auto call = reinterpret_cast<DeviceCall>(
        alcGetProcAddress(s.device, pause ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (call) call(s.device);
}

void OnAppEvent(AppEvent e) {
    switch (e) {
        case AppEvent::WillEnterBackground:
        case AppEvent::DidEnterBackground: PauseOutput(true); break;
        case AppEvent::DidEnterForeground: PauseOutput(false); break;
        case AppEvent::LowMemory: Audio::DropUnusedSounds(); break;
        default: break;
    }
}

// Starts a run. The mute setting must be stored before OpenDevice, which reads it, and the bank
// must be loaded before anything asks whether a clip exists.
void InitAudio(const EngineOptions& options) {
    State& s = S();
    s.running = true;
    s.headless = options.headless;
    s.muted = options.mute;
    // Source ids kept from an earlier run now fail SourceValid and are not used on the new
    // context.
    s.generation++;
    s.plays.clear();
    s.oneShots.clear();
    s.syntheses = 0;
    s.outputPaused = false;
    LoadBank();
    SceneLoader::clipExists = [](const std::string& name) { return Audio::HasClip(name); };
    // --check-content: every .json below assets/sounds is a bank, loaded and synthesised.
    SceneLoader::FolderCheckers()["sounds"] = [](const std::string& path) { Audio::CheckBank(path); };
    AudioBackend::StartVoice();
    Speech::say = [](const std::string& text) { Voice::Say(text); };
    Speech::lineProblem = [](const std::string& text, float shown) { return Voice::LineProblem(text, shown); };
    Speech::hush = [](const std::string& text) { Voice::StopText(text); };
    SceneManager::SceneUnloadingHooks().push_back([] { Voice::Stop(); });
    // Runs once the new scene is in place, so clips used by both scenes are kept and not made
    // twice.
    SceneManager::SceneLoadedHooks().push_back([] { Audio::DropClipsOfOtherScenes(); });
    OpenDevice(options);
    // Unscaled time keeps sounds moving while the time scale is 0.
    EngineHooks::Get().afterFrame.push_back([] { Audio::Tick(Time::unscaledDeltaTime); });
    EngineHooks::Get().appEvents.push_back(OnAppEvent);
}

void ShutdownAudio() {
    State& s = S();
    // A recording still running is written out first, while the sources it belongs to are
    // untouched.
    if (s.recorder.active) Audio::StopRecording();
    AudioBackend::StopVoice();
    Speech::say = nullptr;
    Speech::lineProblem = nullptr;
    Speech::hush = nullptr;
    CloseDevice();
    // CloseDevice returns early without a context, so one-shots that were only tracked are cleared
    // here.
    s.oneShots.clear();
    s.running = false;
    SceneLoader::clipExists = nullptr;
    SceneLoader::FolderCheckers().erase("sounds");
}

}  // namespace

RT_ENGINE_MODULE(audio, 40, InitAudio, ShutdownAudio);

// ---------------------------------------------------------------------------------------------
// Audio

bool Audio::HasClip(const std::string& name) { return FindClip(name) != nullptr; }

// Answers without synthesising the clip; an unknown name gives 0.
float Audio::ClipLength(const std::string& name) {
    const ClipEntry* e = FindClip(name);
    return e ? e->seconds : 0.0f;
}

std::vector<std::string> Audio::ClipNames() {
    std::vector<std::string> names;
    for (auto& [name, e] : Cache().clips) names.push_back(name);
    return names;
}

// Synthesises the clip on its first use and keeps the samples. The reference is good until the
// clip is uploaded or dropped or the bank is loaded again; after that the vector may be empty or
// gone.
const std::vector<int16_t>& Audio::ClipPcm(const std::string& name) {
    ClipEntry* e = FindClip(name);
    if (!e) return kNoSamples;
    if (!e->ready) {
        // Set before the attempt, so a clip that fails is logged once and stays empty instead of
        // being tried again at every use.
        e->ready = true;
        S().syntheses++;
        try {
            e->pcm = synth::ToPcm16(synth::Synthesize(e->desc));
        } catch (const synth::BankError& err) {
            Log::Error("audio: " + Cache().path + err.what());
        }
    }
    return e->pcm;
}

namespace {
// Collects the clips a component names in its fields.
class ClipFields : public NullFieldBinder {
public:
    std::set<std::string>& out;
    explicit ClipFields(std::set<std::string>& o) : out(o) {}
    // Only clip fields are gathered; fields of other types go to the base class, whose overloads
    // the using line keeps visible.
    void Field(const char*, ClipRef& v) override {
        if (!v.empty()) out.insert(v.name);
    }
    void Field(const char*, std::vector<ClipRef>& v) override {
        for (const ClipRef& c : v)
            if (!c.empty()) out.insert(c.name);
    }
    using NullFieldBinder::Field;
};

// Walks the whole tree without asking whether objects are active, so the clips of a hidden popup
// count as well.
void CollectClips(const GameObject& o, std::set<std::string>& out) {
    ClipFields walker(out);
    for (const auto& c : o.components()) c->Bind(walker);
    for (size_t i = 0; i < o.childCount(); ++i) CollectClips(*o.GetChild(i), out);
}
}  // namespace

std::vector<std::string> Audio::ClipsOf(const std::vector<GameObject*>& roots) {
    // The set removes repeats and sorts the names; those the bank does not have are left out
    // afterwards.
    std::set<std::string> names;
    for (const GameObject* root : roots)
        if (root) CollectClips(*root, names);
    std::vector<std::string> out;
    for (const std::string& n : names)
        if (HasClip(n)) out.push_back(n);
    return out;
}

// Does the slow work ahead of the first play. With a context the samples end up on the device,
// without one they stay in memory.
void Audio::Prepare(const std::string& name) {
    if (!FindClip(name)) return;
    if (S().context)
        Buffer(name);
    else
        ClipPcm(name);
}

size_t Audio::SynthesisCount() { return S().syntheses; }

// A clip counts twice when a recording has brought its samples back beside the device buffer.
size_t Audio::HeldBytes() {
    size_t bytes = 0;
    for (auto& [name, e] : Cache().clips) bytes += e.pcm.size() * sizeof(int16_t);
    for (auto& [name, b] : S().buffers) bytes += b.bytes;
    return bytes;
}

const std::string& Audio::LoadError() { return Cache().error; }

// Works on its own copy of the bank, so the cache and the playing sounds are not touched. An empty
// path means the game's own bank, and a failure reaches the caller as a BankError.
void Audio::CheckBank(const std::string& path) {
    std::string file = path.empty() ? SceneLoader::AssetPath("sounds/bank.json") : path;
    synth::Bank bank = synth::LoadBankFile(file);
    // One clip at a time, each freed before the next: a check holds one clip's samples at most.
    for (const synth::ClipDesc& clip : bank.clips) {
        try {
            synth::Synthesize(clip);
        } catch (const synth::BankError& e) {
            // Synthesis is given only the clip, so the error is thrown again with the file's name
            // added.
            throw synth::BankError(bank.file, e.clip, e.field, e.problem);
        }
    }
    Memory::ReturnFreed();
}

bool Audio::OutputOpen() { return S().context != nullptr; }
bool Audio::Muted() { return S().muted; }
void Audio::SetMuted(bool muted) {
    S().muted = muted;
    // The listener's gain silences everything on the device at once, without waiting for the next
    // Tick to update each source.
    if (S().context) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

const std::vector<PlayRecord>& Audio::Plays() { return S().plays; }
void Audio::ClearPlays() { S().plays.clear(); }
int Audio::CountPlays(const std::string& clip) {
    return static_cast<int>(std::count_if(S().plays.begin(), S().plays.end(),
                                          [&](const PlayRecord& p) { return p.clip == clip; }));
}

std::vector<AudioSource*> Audio::Sources(bool includeInactive) {
    return World::FindAll<AudioSource>(includeInactive);
}

int Audio::ActiveOneShots() { return static_cast<int>(S().oneShots.size()); }

// Refuses while another recording runs. The file is first opened by StopRecording, so a path that
// cannot be written shows up there.
bool Audio::RecordTo(const std::string& wavPath) {
    Recorder& r = S().recorder;
    if (r.active) return false;
    r = Recorder{};
    r.active = true;
    r.path = wavPath;
    return true;
}

bool Audio::StopRecording() {
    Recorder& r = S().recorder;
    if (!r.active) return false;
    r.active = false;
    bool ok = WriteWav(r.path, r.mix);
    if (!ok) Log::Error("audio: cannot write " + r.path);
    r.mix.clear();
    // Clearing alone would keep the memory of a long recording.
    r.mix.shrink_to_fit();
    return ok;
}

bool Audio::Recording() { return S().recorder.active; }

bool Audio::OutputPaused() { return S().outputPaused; }

namespace {
// Frees the samples and buffers of the clips not in `keep` and not sounding now.
size_t DropClips(const std::set<std::string>* keep) {
    // A null keep spares only what is sounding. Clips of sources and one-shots must stay, because
    // OpenAL will not delete a buffer in use and a recording still needs their samples.
    State& s = S();
    std::set<std::string> sounding;
    for (AudioSource* src : s.sources)
        if (!src->playingClip().empty()) sounding.insert(src->playingClip());
    for (const OneShot& o : s.oneShots) sounding.insert(o.clip);
    size_t dropped = 0;
    for (auto& [name, e] : Cache().clips) {
        auto it = s.buffers.find(name);
        // A clip with neither samples nor a buffer has nothing to free and is not counted.
        if ((!e.ready && it == s.buffers.end()) || sounding.count(name) || (keep && keep->count(name))) continue;
        if (it != s.buffers.end()) {
            if (s.context) alDeleteBuffers(1, &it->second.id);
            s.buffers.erase(it);
        }
        e.pcm = {};
        // The next use synthesises the clip again.
        e.ready = false;
        ++dropped;
    }
    if (dropped) Memory::ReturnFreed();
    return dropped;
}
}  // namespace

size_t Audio::DropUnusedSounds() {
    size_t dropped = DropClips(nullptr);
    if (dropped) Log::Info("audio: low memory, " + std::to_string(dropped) + " clips freed until played again");
    return dropped;
}

size_t Audio::DropClipsOfOtherScenes() {
    std::vector<GameObject*> roots;
    // Roots whose id no longer gives an object are skipped.
    for (ObjectId id : World::Roots())
        if (GameObject* o = World::Get(id)) roots.push_back(o);
    std::vector<std::string> named = ClipsOf(roots);
    std::set<std::string> keep(named.begin(), named.end());
    return DropClips(&keep);
}

void Audio::Tick(float realSeconds) {
    State& s = S();
    if (realSeconds <= 0) return;
    // Recording comes before the positions move, so the stretch written begins where each sound
    // stood at the start of the frame.
    if (s.recorder.active) RecordFrame(realSeconds);
    AudioBackend::TickVoice(realSeconds);
    for (AudioSource* src : s.sources) {
        src->Advance(realSeconds);
        src->SyncOutput();
    }
    for (size_t i = 0; i < s.oneShots.size();) {
        OneShot& o = s.oneShots[i];
        // At pitch 2 a frame of 0.1 s moves the clip by 0.2 s, so one of 0.5 s ends in the third
        // frame, at 0.6. A clip of length 0 ends at its first Tick.
        o.position += realSeconds * AudioBackend::ClampPitch(o.owner->pitch);
        if (o.position >= o.length) {
            GiveBackVoice(o.al);
            // The next one-shot slides into this index, so i is not moved on.
            s.oneShots.erase(s.oneShots.begin() + static_cast<long>(i));
            continue;
        }
        if (o.al)
            AudioBackend::SetSourceParams(o.al, AudioBackend::OutputGain(o.owner->volume * o.volumeScale),
                                          AudioBackend::ClampPitch(o.owner->pitch), 0);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// AudioBackend

void AudioBackend::Register(AudioSource* source) { S().sources.push_back(source); }

void AudioBackend::Unregister(AudioSource* source) {
    State& s = S();
    // Goes first because each one-shot points back to its owner; the owner's one-shots are cut off
    // with it.
    StopOneShots(source);
    ReleaseSource(*source);
    s.sources.erase(std::remove(s.sources.begin(), s.sources.end(), source), s.sources.end());
}

void AudioBackend::ReleaseSource(AudioSource& source) {
    // An id from an earlier run is only forgotten: its context is gone, and the same number may
    // now belong to another source.
    if (SourceValid(source.alSource_, source.alGeneration_)) {
        alSourceStop(source.alSource_);
        alDeleteSources(1, &source.alSource_);
    }
    source.alSource_ = 0;
}

// An OpenAL id can be used only with a context open and in the run that made it.
bool AudioBackend::SourceValid(uint32_t alSource, uint32_t generation) {
    return alSource != 0 && S().context && generation == S().generation;
}

uint32_t AudioBackend::Generation() { return S().generation; }

// Only music is lowered by the voice's duck factor; other kinds of clip keep their volume.
float AudioBackend::SourceGain(const AudioSource& source) {
    float gain = OutputGain(source.volume);
    if (gain > 0 && !source.playingClip_.empty())
        if (const ClipEntry* e = FindClip(source.playingClip_); e && e->desc.kind == synth::ClipKind::Music)
            gain *= Voice::MusicDuck();
    return gain;
}

float AudioBackend::OutputGain(float volume) {
    // Written as a negated test so that NaN gives silence too, along with zero and negative
    // volumes. Anything above 1 is cut to 1.
    if (S().muted || !(volume > 0)) return 0.0f;
    return std::min(volume, 1.0f);
}

float AudioBackend::ClampPitch(float pitch) {
    // Zero, negative and NaN pitches become 0.05, and 9 becomes 4. The tracked positions of
    // one-shots and the device use the same limits, so both end together.
    if (!(pitch > 0.05f)) return 0.05f;
    return std::min(pitch, 4.0f);
}

void AudioBackend::SetSourceParams(uint32_t alSource, float gain, float pitch, int loop) {
    alSourcef(alSource, AL_GAIN, gain);
    alSourcef(alSource, AL_PITCH, pitch);
    alSourcei(alSource, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// Starts or restarts the source's main clip from its tracked position. The OpenAL source is made
// on first use, or again after an engine restart, and kept for later plays. Without a context it
// does nothing.
void AudioBackend::StartMain(AudioSource& src) {
    State& s = S();
    if (!s.context) return;
    if (!SourceValid(src.alSource_, src.alGeneration_)) {
        alGenSources(1, &src.alSource_);
        src.alGeneration_ = s.generation;
        CheckAl("alGenSources");
    }
    ALuint buffer = Buffer(src.playingClip_);
    // OpenAL does not allow a new buffer on a playing source, so it is stopped first.
    alSourceStop(src.alSource_);
    alSourcei(src.alSource_, AL_BUFFER, static_cast<ALint>(buffer));
    // What is sent to the device is kept on the source beside it, with the gain already ducked and
    // the pitch already limited.
    src.sentGain_ = SourceGain(src);
    src.sentPitch_ = ClampPitch(src.pitch);
    src.sentLoop_ = src.loop ? 1 : 0;
    SetSourceParams(src.alSource_, src.sentGain_, src.sentPitch_, src.sentLoop_);
    // The offset is set after the buffer, since it refers to the clip that is attached.
    alSourcef(src.alSource_, AL_SEC_OFFSET, static_cast<float>(src.position_));
    if (buffer) alSourcePlay(src.alSource_);
    CheckAl("alSourcePlay");
}

void AudioBackend::StopMain(AudioSource& src) {
    if (SourceValid(src.alSource_, src.alGeneration_)) alSourceStop(src.alSource_);
}

void AudioBackend::PauseMain(AudioSource& src, bool paused) {
    if (!SourceValid(src.alSource_, src.alGeneration_)) return;
    if (paused) alSourcePause(src.alSource_);
    else alSourcePlay(src.alSource_);
}

void AudioBackend::SeekMain(AudioSource& src) {
    if (SourceValid(src.alSource_, src.alGeneration_))
        alSourcef(src.alSource_, AL_SEC_OFFSET, static_cast<float>(src.position_));
}

void AudioBackend::StartOneShot(AudioSource& src, const std::string& clip, float volumeScale) {
    State& s = S();
    // New one-shots are added at the end, so the front is the oldest. With 16 sounding, a
    // seventeenth takes its place.
    if (s.oneShots.size() >= kOneShotVoices) {
        GiveBackVoice(s.oneShots.front().al);
        s.oneShots.erase(s.oneShots.begin());
    }
    OneShot o;
    o.owner = &src;
    o.clip = clip;
    o.length = Audio::ClipLength(clip);
    o.volumeScale = std::max(0.0f, volumeScale);
    // Without a context, or for a clip with no samples, al stays 0 and the one-shot is only
    // tracked until its length has passed.
    if (s.context) {
        ALuint buffer = Buffer(clip);
        if (buffer) {
            o.al = TakeVoice();
            alSourcei(o.al, AL_BUFFER, static_cast<ALint>(buffer));
            SetSourceParams(o.al, OutputGain(src.volume * o.volumeScale), ClampPitch(src.pitch), 0);
            alSourcePlay(o.al);
            CheckAl("alSourcePlay (one-shot)");
        }
    }
    s.oneShots.push_back(std::move(o));
}

// Voices go back to the pool, not deleted, so later one-shots can use them.
void AudioBackend::StopOneShots(const AudioSource* src) {
    State& s = S();
    for (size_t i = 0; i < s.oneShots.size();) {
        if (s.oneShots[i].owner == src) {
            GiveBackVoice(s.oneShots[i].al);
            s.oneShots.erase(s.oneShots.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

int AudioBackend::OneShotsOf(const AudioSource* src) {
    return static_cast<int>(std::count_if(S().oneShots.begin(), S().oneShots.end(),
                                          [&](const OneShot& o) { return o.owner == src; }));
}

// Logs a play with both clocks, since scaled time stands still while the time scale is 0. The
// object's name is copied, so the record stays good after the object is gone; it is empty for a
// source without one.
void AudioBackend::RecordPlay(const std::string& clip, const AudioSource& src, bool oneShot) {
    PlayRecord r;
    r.clip = clip;
    r.object = src.gameObject() ? src.gameObject()->name : std::string();
    r.time = Time::time;
    r.realTime = Time::unscaledTime;
    r.frame = Time::frameCount;
    r.oneShot = oneShot;
    S().plays.push_back(std::move(r));
}

}  // namespace rt
