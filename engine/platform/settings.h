#pragma once
// Stored settings: integer values by key, 0 for a key never written, in one JSON file.
// Every write replaces the file atomically (a temporary file of its own, flush, rename, folder
// sync), so a crash never loses progress. An unreadable file is set aside and the game starts
// from defaults; a value beyond the integer range is read as the nearest integer, with a warning.
#include <cstddef>
#include <map>
#include <string>

namespace rt {

class Settings {
public:
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;
    // Opens the store at `path` (created on the first write). Returns false when an existing
    // file could not be read and was set aside.
    static bool Open(const std::string& path);
    // The platform's preference folder file ("settings.json").
    static std::string DefaultPath();
    static const std::string& Path();

    static int GetInt(const std::string& key);
    static void SetInt(const std::string& key, int value);
    // Several keys in one write of the file: after a crash either all of them are stored or
    // none is.
    static void SetInts(const std::map<std::string, int>& values);
    static bool HasKey(const std::string& key);
    static void DeleteAll();
    static const std::map<std::string, int>& All();
    // In-memory only (tests that need no file).
    static void OpenInMemory();

private:
    static void Save();
};

}  // namespace rt
