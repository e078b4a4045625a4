#include "Classes/support/SnapshotWriter.h"

#include <utility>

#include "engine/platform/AtomicFile.h"

namespace engine {

SnapshotWriter::SnapshotWriter(std::string path) : _path(std::move(path)) {}

SnapshotWriter::~SnapshotWriter() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) _thread.join();
}

void SnapshotWriter::post(std::string text) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _pending = std::move(text);
        ++_posted;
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

void SnapshotWriter::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    std::string text;
    for (;;) {
        _changed.wait(lock, [this] { return _done != _posted || _stopping; });
        if (_done == _posted) return;
        const std::uint64_t taken = _posted;
        text.swap(_pending);
        lock.unlock();
        const bool written = writeFileAtomically(_path, text, FileSync::Deferred);
        lock.lock();
        _done = taken;
        _lastWriteFailed = !written;
        if (written) ++_writes;
        _changed.notify_all();
    }
}

}  // namespace engine
