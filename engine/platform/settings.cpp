/*
 * Keeps the settings in one in-memory map that is loaded by Open and written back whole after each
 * change. Reads touch only the map. A file that cannot be used is renamed out of the way, and the
 * path stays set, so the next change writes a fresh file there. A failed save is logged and the
 * map keeps the new values.
 */
#include "engine/platform/settings.h"

#include <SDL2/SDL.h>

#include <ctime>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/byte_source.h"
#include "engine/platform/json_text.h"
#include "engine/platform/log.h"

namespace rt {

namespace fs = std::filesystem;

namespace {
struct State {
    std::string path;
    std::map<std::string, int> values;
};
State& S() {
    static State s;
    return s;
}

void SetAside(const std::string& path, const std::string& why) {
    // The time in seconds goes into the name, so a later broken file does not normally replace an
    // earlier one.
    std::string aside = path + ".broken-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(path, aside, ec);
    Log::Warn("settings file " + path + " is unreadable (" + why + "); set aside as " + aside +
              ", starting from defaults");
}
// A stored value beyond the integer range is read as the nearest integer, never wrapped round
// (a wrapped progress value would send the child back to the first place).
int Clamped(const std::string& key, const nlohmann::json& value) {
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values are read as such, because 9223372036854775808 taken as int64_t would turn
    // negative and be clamped to the wrong end. long double lets both kinds share one comparison:
    // 3000000000 is read as 2147483647.
    long double v = value.is_number_unsigned() ? static_cast<long double>(value.get<uint64_t>())
                                               : static_cast<long double>(value.get<int64_t>());
    if (v >= lo && v <= hi) return static_cast<int>(v);
    int clamped = v < lo ? lo : hi;
    Log::Warn("settings: key '" + key + "' holds " + value.dump() + ", beyond the integer range; read as " +
              std::to_string(clamped));
    return clamped;
}
}  // namespace

bool Settings::Open(const std::string& path) {
    State& s = S();
    s.path = path;
    // Cleared before reading, so values of a previously opened file never mix with this one.
    s.values.clear();
    std::string text, problem;
    if (!ByteSource::Read(path, text, problem, kMaxFileBytes)) {
        if (problem == "no such file") return true;  // a first run
        SetAside(path, problem);
        return false;
    }
    nlohmann::json j;
    if (!ParseJsonText(text, j, problem)) {
        SetAside(path, problem);
        return false;
    }
    if (!j.is_object()) {
        SetAside(path, "not a JSON object");
        return false;
    }
    for (auto& [key, value] : j.items()) {
        // Booleans, texts and fractions are refused, and so is 1.0. An integer too long for 64
        // bits is parsed as a floating-point number and ends here as well, not in Clamped.
        if (!value.is_number_integer()) {
            SetAside(path, "key '" + key + "' is not an integer");
            // Keys before the bad one are already in the map; dropping them makes the start from
            // defaults complete.
            s.values.clear();
            return false;
        }
        s.values[key] = Clamped(key, value);
    }
    return true;
}

void Settings::OpenInMemory() {
    // An empty path is what makes Save() do nothing.
    S().path.clear();
    S().values.clear();
}

std::string Settings::DefaultPath() {
    char* pref = SDL_GetPrefPath("RepairTown", "RepairTown");
    std::string dir = pref ? pref : "./";
    // SDL allocated the string, so SDL frees it, after the copy into `dir`; a null is accepted.
    SDL_free(pref);
    return dir + "settings.json";
}

const std::string& Settings::Path() { return S().path; }

int Settings::GetInt(const std::string& key) {
    // Looked up with find, because operator[] would insert a 0, making HasKey true and putting the
    // key into the next save.
    auto it = S().values.find(key);
    return it == S().values.end() ? 0 : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    Save();
}

void Settings::SetInts(const std::map<std::string, int>& values) {
    // Keys not named in `values` keep their stored value. The single Save() after the loop is what
    // puts the whole group into one file replacement.
    for (auto& [key, value] : values) S().values[key] = value;
    Save();
}

bool Settings::HasKey(const std::string& key) { return S().values.count(key) > 0; }

void Settings::DeleteAll() {
    S().values.clear();
    Save();
}

const std::map<std::string, int>& Settings::All() { return S().values; }

void Settings::Save() {
    State& s = S();
    if (s.path.empty()) return;
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : s.values) j[k] = v;
    std::string problem;
    if (!ByteSource::WriteAtomically(s.path, j.dump(2) + "\n", problem))
        Log::Error("cannot write settings file " + s.path + ": " + problem);
}

}  // namespace rt
