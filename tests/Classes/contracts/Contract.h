// A table of contracts: what the game relies on from the engine and the
// framework beneath it, one promise a row, each row its own test named after
// the promise. When a lower layer changes a behaviour the game depends on,
// the row naming it fails, even where the layer's own tests were changed
// along with it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace contracts {

template <class Fixture>
struct Contract {
    const char* name;
    void (*check)(Fixture&);
};

template <class Fixture>
std::string nameOf(const testing::TestParamInfo<Contract<Fixture>>& info) {
    return info.param.name;
}

template <class Fixture>
void PrintTo(const Contract<Fixture>& contract, std::ostream* out) {
    *out << contract.name;
}

}  // namespace contracts
