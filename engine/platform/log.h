#pragma once
// The engine log: lines go to stderr and are kept for tests.
#include <string>
#include <vector>

namespace rt {

class Log {
public:
    static void Info(const std::string& line);
    static void Warn(const std::string& line);
    static void Error(const std::string& line);
    static const std::vector<std::string>& Lines();  // every line, in order, without prefixes
    static bool Contains(const std::string& text);
    static void Clear();
    static inline bool echo = true;  // write to stderr
};

}  // namespace rt
