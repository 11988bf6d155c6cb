/*
 * Keeps each line in memory and, while `echo` is on, also writes it to stderr or the Android log.
 * The stored lines grow until Clear() is called, and Lines() hands out the live list, not a copy.
 */
#include "engine/platform/log.h"

#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace rt {

namespace {
std::vector<std::string>& Store() {
    static std::vector<std::string> lines;
    return lines;
}
void Write(const char* prefix, const std::string& line) {
    // Stored before `echo` is tested, so Contains() works in silent runs too; the prefix goes only
    // to the output.
    Store().push_back(line);
    if (!Log::echo) return;
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_INFO, "RepairTown", "%s%s", prefix, line.c_str());  // adb logcat
#else
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
#endif
}
}  // namespace

void Log::Info(const std::string& line) { Write("", line); }
void Log::Warn(const std::string& line) { Write("warning: ", line); }
void Log::Error(const std::string& line) { Write("error: ", line); }
const std::vector<std::string>& Log::Lines() { return Store(); }
bool Log::Contains(const std::string& text) {
    for (auto& l : Store())
        if (l.find(text) != std::string::npos) return true;
    return false;
}
void Log::Clear() { Store().clear(); }

}  // namespace rt
