/*
 * Keeps an owned, malloc'ed byte block and its size. Copies duplicate the block, moves hand the
 * pointer over and leave the source empty, and clear() frees it. Copy assignment and copy()
 * allocate the new block before freeing the old one.
 */
#include "engine/base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other) {
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data::~Data() {
    clear();
}

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = std::exchange(other._bytes, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

// A null source, a size below 1 or a failed malloc all end in the same empty state with no error:
// callers see it only through isNull().
void Data::copy(const unsigned char* bytes, std::int64_t size) {
    // Allocate before freeing, so copying a part of our own block stays valid.
    unsigned char* block = nullptr;
    if (bytes != nullptr && size > 0) {
        block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (block != nullptr) std::memcpy(block, bytes, static_cast<size_t>(size));
    }
    clear();
    if (block != nullptr) {
        _bytes = block;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, std::int64_t size) {
    // Adopting the block already held only updates the size, because clearing first would free the
    // very block being kept.
    if (bytes == _bytes) {
        _size = size;
        return;
    }
    clear();
    _bytes = bytes;
    _size = size;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

}  // namespace engine
