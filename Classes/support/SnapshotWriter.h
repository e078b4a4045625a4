// Writes the newest text of one file on a thread of its own, so that the
// frame never waits for the disk.
//
// Each `post` replaces the text waiting to be written; the thread writes it
// through a temporary and a rename (without waiting for the disk) and then
// takes whatever was posted meanwhile. Texts are written in the order they
// were posted and one that was replaced before its turn is skipped, so the
// file only ever moves forward: a kill leaves the last text whose rename
// finished, whole.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class SnapshotWriter {
public:
    explicit SnapshotWriter(std::string path);
    // Writes what is still waiting, then ends the thread.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Returns at once; the thread starts with the first text.
    void post(std::string text);
    // Returns once every text posted so far is written (or its write
    // failed, logged). False when the last write failed.
    bool waitUntilWritten();

    // Finished renames, for tests and benchmarks.
    std::uint64_t writes() const;

private:
    void run();

    const std::string _path;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::string _pending;
    // Texts posted, and of those the last one written or replaced unwritten.
    std::uint64_t _posted = 0;
    std::uint64_t _done = 0;
    std::uint64_t _writes = 0;
    bool _lastWriteFailed = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine
