#pragma once
// Every file the game reads comes through here, over SDL_RWops, so that the same code reads from
// a folder on the desktop and from the package on a phone. Reads are capped in size, so a file
// that never ends (a link to /dev/zero) is refused instead of filling the memory.
#include <cstddef>
#include <string>
#include <vector>

namespace rt {

class ByteSource {
public:
    static constexpr size_t kMaxBytes = size_t{32} << 20;

    // The whole file into `bytes`. False with `problem` in plain words ("no such file",
    // "is a folder, not a file", "larger than 32 MB", ...) when it cannot be read.
    static bool Read(const std::string& path, std::string& bytes, std::string& problem,
                     size_t maxBytes = kMaxBytes);
    // A file that can be opened for reading.
    static bool Exists(const std::string& path);

    // Files below `folder` (recursively) whose names end in `suffix`, sorted. Desktop only: a
    // package cannot list its folders, so the game itself never lists; the content check does.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& suffix);

    // Replaces `path` with `bytes`: a temporary file of this write's own, flushed and synced,
    // renamed over the target, then the folder synced, so that a crash or a power cut leaves
    // the last complete file and two writers never share a temporary file.
    static bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& problem);
};

}  // namespace rt
