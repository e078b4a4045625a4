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

// Whether a write waits for the disk. A deferred write is still atomic
// against a crash of the process (the rename replaces the whole file), but
// not against power loss until syncFileAndDirectory runs: files rewritten
// many times a frame defer and sync at their own checkpoints.
enum class FileSync { Durable, Deferred };

// Writes the bytes to a temporary file in the target's directory, syncs it
// (unless deferred) and renames it over the path. Returns false (with a
// logged line and no change to the target) on any failure, such as a
// missing directory.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size,
                         FileSync sync = FileSync::Durable);

inline bool writeFileAtomically(const std::string& path, const std::string& text,
                                FileSync sync = FileSync::Durable) {
    return writeFileAtomically(path, text.data(), text.size(), sync);
}

// Flushes the file and the directory entry naming it to the disk; false,
// logged, when either cannot be opened or synced.
bool syncFileAndDirectory(const std::string& path);

// Renames whatever is at `path` (file or directory) to the first free name
// "PATH.TAG-N", N from 1, never replacing anything. Returns the new path, or
// the empty text (logged) when nothing could be moved.
std::string moveAside(const std::string& path, const std::string& tag);

// Deletes the temporaries of `path` that no live writer holds. Loaders of a
// file written by writeFileAtomically call it; the writer calls it itself.
void removeStaleTemporaries(const std::string& path);

}  // namespace engine
