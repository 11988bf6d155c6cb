/*
 * Settles the assets root: a fixed path inside the package on Android, elsewhere the first
 * candidate beside the binary with a manifest.json, and failing that the build's own folder, which
 * is returned unchecked.
 */
#include "app/asset_folder.h"

#include <SDL2/SDL.h>

#include "engine/platform/byte_source.h"

std::string FindAssetFolder(const std::string& installRelative, const std::string& builtIn) {
#ifdef __ANDROID__
    // The package's own assets: SDL_RWops opens them by their path inside the package.
    (void)installRelative;
    (void)builtIn;
    return "assets";
#else
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        // The caller owns the string SDL returns, so it is freed once copied.
        SDL_free(p);
    }
    if (!base.empty()) {
        if (base.back() != '/') base += '/';
        for (const std::string& candidate : {base + installRelative, base + "assets"})
            if (rt::ByteSource::Exists(candidate + "/manifest.json")) return candidate;
    }
    return builtIn;
#endif
}
