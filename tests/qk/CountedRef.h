// A Ref that tells its test when it is deleted, for tests that check who
// holds how many references.
#pragma once

#include "engine/base/Ref.h"

namespace qktest {

class CountedRef : public engine::Ref {
public:
    explicit CountedRef(bool* deleted = nullptr) : _deleted(deleted) {}
    ~CountedRef() override {
        if (_deleted) *_deleted = true;
    }

private:
    bool* _deleted;
};

}  // namespace qktest
