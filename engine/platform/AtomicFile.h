// Crash-safe replacement of a whole file.
//
// Every file the engine writes for the player (property lists, the settings
// store, the save file) goes through here, so a crash or power loss leaves
// either the old file or the new one, never a torn mix. The temporary file
// ("NAME.tmp.XXXXXX" beside the target) stays locked while a write is under
// way; one that a killed process left behind is unlocked, and goes the next
// time the file is written or loaded, so the directory never grows.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Writes the bytes to a temporary file in the target's directory, syncs it
// and renames it over the path. Returns false (with a logged line and no
// change to the target) on any failure, such as a missing directory.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

inline bool writeFileAtomically(const std::string& path, const std::string& text) {
    return writeFileAtomically(path, text.data(), text.size());
}

// Deletes the temporaries of `path` that no live writer holds. Loaders of a
// file written by writeFileAtomically call it; the writer calls it itself.
void removeStaleTemporaries(const std::string& path);

}  // namespace engine
