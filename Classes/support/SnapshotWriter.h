// Writes the newest state of one save file on a thread of its own, so that
// the frame neither renders the file's text nor waits for the disk.
//
// The writer keeps its own copy of the keys and their values, taken when it
// is made. Each `post` hands it the values changed since the last one; the
// thread applies every change posted so far, renders the text and writes it
// through a temporary and a rename (without waiting for the disk). Changes
// are applied in the order they were posted and only ever whole, so the file
// only moves forward: a kill leaves the last text whose rename finished,
// whole, with every post before it.
#pragma once

#include <pugixml.hpp>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class SnapshotWriter {
public:
    // A key and its new value.
    using Change = std::pair<std::string, std::string>;

    // `keys` is the document "root" holds the keys of; it is copied.
    SnapshotWriter(std::string path, const pugi::xml_node& keys);
    // Writes what is still waiting, then ends the thread.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Returns at once; the thread starts with the first post. An empty list
    // writes the file again as it stands.
    void post(std::vector<Change> changes);
    // Returns once every post so far is written (or its write failed,
    // logged). False when the last write failed.
    bool waitUntilWritten();

    // Finished renames, for tests and benchmarks.
    std::uint64_t writes() const;

private:
    void run();
    // Changes the first key of that name, as the game's own document does.
    void apply(const Change& change);

    const std::string _path;
    // Only the thread touches it once it runs.
    pugi::xml_document _keys;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<Change> _pending;
    // Posts made, and of those the last one written.
    std::uint64_t _posted = 0;
    std::uint64_t _done = 0;
    std::uint64_t _writes = 0;
    bool _lastWriteFailed = false;
    bool _stopping = false;
    std::thread _thread;
};

// The text of the save: "root" and its keys with their values, one line
// each, and nothing else, so no document can make a write larger than its
// keys and values. A file in that form reads back to the same bytes.
std::string saveText(const pugi::xml_node& keys);

}  // namespace engine
