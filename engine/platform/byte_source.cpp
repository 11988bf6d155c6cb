/*
 * Reads whole files through SDL_RWops under a size cap and replaces files so that a reader finds
 * either the old content or the new. Off Android, a stat check comes before each open and turns
 * folders, pipes and devices away, since opening a pipe could block. Failures travel as a false
 * result with a short text in `problem`, which callers put into their own messages. Nothing is
 * kept between calls.
 */
#include "engine/platform/byte_source.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {
std::string Megabytes(size_t bytes) {
    // Whole megabytes, rounded down: 33554432 gives "32 MB", and 1572864 gives "1 MB". Below
    // 1048576 the exact byte count is shown.
    return bytes >= (size_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

std::string ErrnoText(int err) {
    // Settings::Open compares the problem with this exact text to recognise a first run, so the
    // wording must change in both places together.
    if (err == ENOENT) return "no such file";
    return std::strerror(err);
}

#ifndef __ANDROID__
// On the desktop a path names a file of the file system: only regular files are read (a folder,
// a pipe or a device is refused with a message instead of blocking or reading forever).
bool CheckRegular(const std::string& path, size_t maxBytes, std::string& problem) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        problem = ErrnoText(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        problem = "is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
        return false;
    }
    // A file of exactly maxBytes passes. This refuses big files early; Read still counts the
    // bytes, because files such as those under /proc report a size of 0.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "larger than " + Megabytes(maxBytes);
        return false;
    }
    return true;
}
#endif
}  // namespace

bool ByteSource::Read(const std::string& path, std::string& bytes, std::string& problem, size_t maxBytes) {
    bytes.clear();
    problem.clear();
#ifndef __ANDROID__
    if (!CheckRegular(path, maxBytes, problem)) return false;
#endif
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        problem = std::string("cannot open (") + SDL_GetError() + ")";
        return false;
    }
    Sint64 size = SDL_RWsize(rw);
    // The size is only a hint for reserving memory: it can be negative when unknown, and a size
    // above the cap must not cause a huge allocation.
    if (size > 0 && static_cast<unsigned long long>(size) <= maxBytes) bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
        if (n == 0) break;
        // Tested before appending, so `bytes` never grows beyond the cap even when the source has
        // no end.
        if (bytes.size() + n > maxBytes) {
            problem = "larger than " + Megabytes(maxBytes);
            ok = false;
            break;
        }
        bytes.append(chunk, n);
    }
    SDL_RWclose(rw);
    if (!ok) bytes.clear();
    return ok;
}

bool ByteSource::Exists(const std::string& path) {
#ifndef __ANDROID__
    std::string problem;
    // With SIZE_MAX as the cap, a large file still counts as existing, although Read may refuse
    // it.
    if (!CheckRegular(path, SIZE_MAX, problem)) return false;
#endif
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

std::vector<std::string> ByteSource::ListFiles(const std::string& folder, const std::string& suffix) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string p = it->path().string();
        if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            !it->is_directory(ec))
            files.push_back(p);
        // An error from is_directory concerns one entry only; clearing it lets the walk go on. An
        // error from increment is still seen by the loop condition and ends the walk.
        ec.clear();
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ByteSource::WriteAtomically(const std::string& path, const std::string& bytes, std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The error is not looked at here: if the folder is still missing, mkstemp fails next and
    // reports it.
    fs::create_directories(folder, ec);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp overwrites the X's in place, so `tmp` then holds the real name.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        problem = "cannot create a temporary file beside it (" + ErrnoText(errno) + ")";
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        // write may take only part of the data, so `done` moves on by what was accepted; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    if (!ok) problem = "cannot write (" + ErrnoText(errno) + ")";
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        problem = "cannot sync (" + ErrnoText(errno) + ")";
        ok = false;
    }
    // Closed after a failure too, so the descriptor does not leak; `ok` is tested second to keep
    // the first problem's text.
    if (::close(fd) != 0 && ok) {
        problem = "cannot close (" + ErrnoText(errno) + ")";
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        problem = "cannot replace it (" + ErrnoText(errno) + ")";
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is only durable once the folder's entry is on the disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // The target is already replaced here, so a folder that cannot be opened or synced does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace rt
