// An owned block of bytes: what whole-file reads return and what image
// decoding and the settings store consume. The block always comes from
// malloc, so a buffer made by C code can be adopted without a copy.
#pragma once

#include <cstdint>

namespace engine {

class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    // Replaces the content by a copy of size bytes; a size below 1 leaves it empty.
    void copy(const unsigned char* bytes, std::int64_t size);
    // Takes ownership of a malloc'ed block without copying; any previous content is freed.
    void fastSet(unsigned char* bytes, std::int64_t size);
    // Frees the bytes; the data becomes empty.
    void clear();

    bool isNull() const { return _bytes == nullptr || _size == 0; }
    unsigned char* getBytes() const { return _bytes; }
    std::int64_t getSize() const { return _size; }

private:
    unsigned char* _bytes = nullptr;
    std::int64_t _size = 0;
};

}  // namespace engine
