#include "engine/platform/settings.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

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
    std::string aside = path + ".broken-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(path, aside, ec);
    Log::Warn("settings file " + path + " is unreadable (" + why + "); set aside as " + aside +
              ", starting from defaults");
}
}  // namespace

bool Settings::Open(const std::string& path) {
    State& s = S();
    s.path = path;
    s.values.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        SetAside(path, "cannot read");
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        SetAside(path, "not a JSON object");
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) {
            SetAside(path, "key '" + key + "' is not an integer");
            s.values.clear();
            return false;
        }
        s.values[key] = value.get<int>();
    }
    return true;
}

void Settings::OpenInMemory() {
    S().path.clear();
    S().values.clear();
}

std::string Settings::DefaultPath() {
    char* pref = SDL_GetPrefPath("RepairTown", "RepairTown");
    std::string dir = pref ? pref : "./";
    SDL_free(pref);
    return dir + "settings.json";
}

const std::string& Settings::Path() { return S().path; }

int Settings::GetInt(const std::string& key) {
    auto it = S().values.find(key);
    return it == S().values.end() ? 0 : it->second;
}

void Settings::SetInt(const std::string& key, int value) {
    S().values[key] = value;
    Save();
}

void Settings::SetInts(const std::map<std::string, int>& values) {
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
    std::string text = j.dump(2) + "\n";
    std::error_code ec;
    fs::path target(s.path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = s.path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Error("cannot write settings file " + tmp);
        return;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
#ifdef __unix__
    ok = ::fsync(fileno(f)) == 0 && ok;
#endif
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        Log::Error("cannot write settings file " + tmp);
        fs::remove(tmp, ec);
        return;
    }
    fs::rename(tmp, target, ec);
    if (ec) Log::Error("cannot replace settings file " + s.path + ": " + ec.message());
}

}  // namespace rt
