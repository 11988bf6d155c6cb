#pragma once
// How the process hands memory back to the system. Large blocks (pictures, sounds, textures in
// a software GL driver) come and go with every scene: each is mapped on its own and unmapped
// when freed, instead of staying in the allocator's heap or a worker thread's arena, where a
// freed block keeps its pages.
#include <cstddef>

namespace rt::Memory {

// Blocks of at least this many bytes are mapped on their own.
constexpr size_t kOwnMappingBytes = 256 * 1024;

// Fixes the allocator's rules for the run (the engine calls it when it starts). Idempotent.
void Configure();
// Gives the pages of freed memory back to the system (after a scene's textures went).
void ReturnFreed();

}  // namespace rt::Memory
