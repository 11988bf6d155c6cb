#pragma once
// JSON files and texts read with limits: a size cap (through the byte source) and a cap on
// nesting, so that no file overflows the stack or the memory of the code that walks it. Never
// throws: every fault comes back as a problem in plain words.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/byte_source.h"

namespace rt {

constexpr int kMaxJsonDepth = 100;

bool ParseJsonText(const std::string& text, nlohmann::json& out, std::string& problem,
                   int maxDepth = kMaxJsonDepth);
// ByteSource::Read, then ParseJsonText.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& problem,
                  size_t maxBytes = ByteSource::kMaxBytes);

}  // namespace rt
