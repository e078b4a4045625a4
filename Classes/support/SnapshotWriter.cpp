/*
 * Keeps a flat copy of the save's keys and writes it on a thread that the first post starts. Posts
 * append changes under the mutex and count themselves in _posted. The thread takes everything
 * pending, applies it outside the lock, writes the file atomically and records the count it took
 * in _done. waitUntilWritten waits for _done to reach _posted. The destructor only sets _stopping,
 * so the thread still writes anything posted before it returns.
 */
#include "Classes/support/SnapshotWriter.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/XmlDocumentText.h"

namespace engine {

namespace {

// "root" and a copy of each key under `keys`, with its value when it has one.
void copyKeys(const pugi::xml_node& keys, pugi::xml_document& flat) {
    pugi::xml_node root = flat.append_child("root");
    for (const pugi::xml_node key : keys.children()) {
        // Only elements are copied, and only their "value" attribute, so text, comments and other
        // attributes never reach the file.
        if (key.type() != pugi::node_element) continue;
        pugi::xml_node copy = root.append_child(key.name());
        if (const pugi::xml_attribute value = key.attribute("value"))
            copy.append_attribute("value").set_value(value.value());
    }
}

}  // namespace

std::string saveText(const pugi::xml_node& keys) {
    pugi::xml_document flat;
    copyKeys(keys, flat);
    return xmlDocumentText(flat);
}

SnapshotWriter::SnapshotWriter(std::string path, const pugi::xml_node& keys) : _path(std::move(path)) {
    copyKeys(keys, _keys);
}

SnapshotWriter::~SnapshotWriter() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

void SnapshotWriter::post(std::vector<Change> changes) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // An empty queue takes the whole vector by move; otherwise the changes are appended,
        // keeping the order of the posts.
        if (_pending.empty()) {
            _pending = std::move(changes);
        } else {
            for (Change& change : changes)
                _pending.push_back(std::move(change));
        }
        ++_posted;
        // Starting the thread under the lock means two posts at once cannot both start one.
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _changed.notify_all();
}

bool SnapshotWriter::waitUntilWritten() {
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait(lock, [this] { return _done == _posted; });
    return !_lastWriteFailed;
}

std::uint64_t SnapshotWriter::writes() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writes;
}

void SnapshotWriter::apply(const Change& change) {
    pugi::xml_node root = _keys.child("root");
    pugi::xml_node key = root.child(change.first.c_str());
    if (!key) key = root.append_child(change.first.c_str());
    pugi::xml_attribute value = key.attribute("value");
    if (!value) value = key.append_attribute("value");
    value.set_value(change.second.c_str());
}

void SnapshotWriter::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    std::vector<Change> changes;
    for (;;) {
        _changed.wait(lock, [this] { return _done != _posted || _stopping; });
        // Woken by _stopping with nothing pending, it ends; pending posts are written first.
        if (_done == _posted) return;
        // Posts made during the write raise _posted past taken: with taken 2 and post 3 arriving,
        // _done becomes 2, which differs from 3, so the loop runs again.
        const std::uint64_t taken = _posted;
        changes.swap(_pending);
        // Unlocked so that post never waits for the disk; _keys is touched only by this thread.
        lock.unlock();
        for (const Change& change : changes)
            apply(change);
        changes.clear();
        const bool written = writeFileAtomically(_path, xmlDocumentText(_keys), FileSync::Deferred);
        lock.lock();
        _done = taken;
        _lastWriteFailed = !written;
        if (written) ++_writes;
        _changed.notify_all();
    }
}

}  // namespace engine
