#pragma once
// The voice channel: spoken lines of the texts the game shows, made offline by
// tools/voice_lines.sh and shipped as Opus files in assets/voice. A line's file is named by a
// key: a hash of the voice settings (assets/voice/voice.json) and the text, so a changed text or
// changed settings need a new line.
//
// One line sounds at a time. A line asked for starts at the end of the frame (after the scene's
// scripts have set the voice switch) and replaces what was speaking; texts asked for on the same
// frame (the labels of a popup that opens) follow one another. While a line sounds the
// music (clips of kind "music") ducks. A line stands still while the time scale is 0 (a paused
// scene) and goes on where it was when time moves again, except a line that started while time
// stood still (the message of the popup that paused the scene); a scene change stops it. Like every
// sound, playback runs in engine time, so headless tests read exactly what a player would hear.
#include <string>
#include <vector>

namespace rt {

class GameObject;

// One line started: its text and when.
struct VoiceRecord {
    std::string text;
    double time = 0;      // scaled seconds since the run began
    double realTime = 0;  // real seconds since the run began
    int frame = 0;
};

class Voice {
public:
    // The key of a text's line (16 hex digits) and the file that holds it.
    static std::string LineKey(const std::string& text);
    static std::string LinePath(const std::string& text);
    // Seconds the text's line lasts; 0 when it has none.
    static float LineSeconds(const std::string& text);
    // For content checks: why the text's line does not do ("" when it does): it is missing, out
    // of date, or lasts longer than the `shownSeconds` its text stays on screen (0: no limit).
    static std::string LineProblem(const std::string& text, float shownSeconds);

    // Speaks the text's line from the end of this frame. False when the voice is off; a text
    // without a line logs a warning then and stays silent.
    static bool Say(const std::string& text);
    // Stops the line and forgets the lines waiting after it.
    static void Stop();
    // A text went off the screen: its line stops, or no longer waits.
    static void StopText(const std::string& text);
    // A line is playing (standing still while the scene is paused counts).
    static bool Speaking();
    static const std::string& SpeakingText();  // "" when silent
    static float Position();                   // seconds into the playing line

    // The voice switch: off stops the line and keeps every later one silent.
    static void SetEnabled(bool on);
    static bool Enabled();
    // The channel's volume, 0..1 (the sound switch sets it).
    static void SetVolume(float volume);
    static float Volume();
    // The factor music is played at now: 1, or less while a line sounds.
    static float MusicDuck();

    // Decodes the text's line ahead (the loading screen does it for the next scene's texts), so
    // that saying it later costs no decoding. Lines decoded ahead are kept until the next
    // KeepPrepared leaves them out.
    static void Prepare(const std::string& text);
    static void KeepPrepared(const std::vector<std::string>& texts);
    // The texts the components under these objects speak (Component::SpokenTexts).
    static std::vector<std::string> TextsOf(const std::vector<GameObject*>& roots);
    // Line files decoded so far (ahead or when said).
    static size_t DecodeCount();

    // Lines started since the engine started, in order.
    static const std::vector<VoiceRecord>& Said();
    static void ClearSaid();
};

}  // namespace rt
