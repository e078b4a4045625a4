// A coarse index of the board's units by where they stand and what kind they
// are, so a shooter's target refresh looks only at units that could be in its
// reach instead of every unit on the map.
//
// The grid covers the inside of the board (the only place a target may
// stand) in square cells, one bucket per kind of unit and cell. A query
// gives the indices into the unit list it was built from of every unit of
// the asked kinds whose cell meets the bounding box of an elliptical reach,
// in ascending order: a superset of the units in reach, in list order, so
// testing them in turn takes the same targets as a scan of the whole list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec2.h"
#include "qk/IntrusivePtr.h"

namespace engine {

class Unit;

class TargetGrid {
public:
    // Where a target may stand: strictly inside these bounds.
    static constexpr float kLeft = 30.0f;
    static constexpr float kBottom = 30.0f;
    static constexpr float kRight = 994.0f;
    static constexpr float kTop = 738.0f;

    // True when the point lies strictly inside the board less its margin.
    static bool inside(const Vec2& point) {
        return point.x > kLeft && point.x < kRight && point.y > kBottom && point.y < kTop;
    }

    // The kinds of unit (bit 1 << type) a shooter of `shooterType` may attack.
    static unsigned attackableTypes(int shooterType);

    // Indexes the units as they stand now. Units outside the board and units
    // of no known kind are left out: nothing may target them.
    void build(const std::vector<IntrusivePtr<Unit>>& units);

    // Appends to `out` (emptied first), ascending, the indices of the units
    // of the kinds in `types` that may lie within `radius` of `centre` by the
    // elliptical reach. Nothing for a radius that is negative or no number.
    void query(const Vec2& centre, float radius, unsigned types, std::vector<std::uint32_t>& out) const;

private:
    static constexpr float kCellSize = 64.0f;
    static constexpr int kColumns = 16;  // (kRight - kLeft) / kCellSize, rounded up
    static constexpr int kRows = 12;     // (kTop - kBottom) / kCellSize, rounded up
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kTypes = 5;

    static int column(float x);
    static int row(float y);

    // Bucket b (kind * kCells + cell) holds _items[_starts[b] .. _starts[b + 1]).
    std::vector<std::uint32_t> _starts;
    std::vector<std::uint32_t> _items;
    // While building: each unit's bucket (-1 for a unit left out), and the
    // next free item of each bucket. Kept to build without allocating.
    std::vector<int> _bucketOf;
    std::vector<std::uint32_t> _fill;
};

}  // namespace engine
