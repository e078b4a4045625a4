// A hash of values added one by one, for tests that run the same thing twice
// from one seed and expect the same state.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

// FNV-1a over the bytes of each value.
class StateHash {
public:
    template <class T>
    void add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes)
            _hash = (_hash ^ byte) * 1099511628211ull;
    }
    void add(const std::string& text) {
        for (const char c : text)
            add(c);
        add('\0');
    }
    std::uint64_t value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

}  // namespace testsupport
