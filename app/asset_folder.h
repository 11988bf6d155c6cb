#pragma once
// Where this program's assets are: an installed game finds them beside its binary, wherever the
// install prefix was put; a build-tree binary uses the folder it was built from.
#include <string>

// The first folder holding a manifest.json of: <binary>/<installRelative> (the installed
// layout, <prefix>/bin -> <prefix>/share/repairtown/assets), <binary>/assets, then `builtIn`.
std::string FindAssetFolder(const std::string& installRelative, const std::string& builtIn);
