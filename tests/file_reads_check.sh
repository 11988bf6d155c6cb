#!/bin/sh
# Every file the game reads goes through engine/platform/byte_source.cpp (over SDL_RWops, so the
# same code reads from a phone's package): no other source opens files or lists folders itself.
cd "$(dirname "$0")/.." || exit 2
found=$(grep -rnE 'fopen|ifstream|std::fstream|directory_iterator|opendir|readdir|scandir|nftw|glob\(|fs::exists|filesystem::exists' \
    --include='*.cpp' --include='*.h' app engine shell menus levels minigames props tools 2>/dev/null |
    grep -v '^engine/platform/byte_source\.cpp:')
if [ -n "$found" ]; then
    echo "file reads outside the byte source (use rt::ByteSource):"
    echo "$found"
    exit 1
fi
echo "every file read goes through the byte source"
