// The board's units bucketed by kind and cell, built by a counting sort so
// the buckets lie in one array and keep the list's order.
#include "Classes/game/TargetGrid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Classes/game/TargetRules.h"
#include "Classes/game/unit/Unit.h"

namespace engine {

namespace {

// The rounding of the reach test can let a point a hair past the radius in;
// the box is widened by far more than that.
constexpr float kBoxMargin = 1.0f;

}  // namespace

unsigned TargetGrid::attackableTypes(int shooterType) {
    static const std::array<unsigned, kTypes> masks = [] {
        std::array<unsigned, kTypes> out{};
        for (int shooter = 0; shooter < kTypes; ++shooter) {
            for (int target = 0; target < kTypes; ++target) {
                if (mayAttackType(shooter, target)) out[shooter] |= 1u << target;
            }
        }
        return out;
    }();
    return shooterType >= 0 && shooterType < kTypes ? masks[shooterType] : 0u;
}

int TargetGrid::column(float x) {
    return std::clamp(static_cast<int>((x - kLeft) / kCellSize), 0, kColumns - 1);
}

int TargetGrid::row(float y) {
    return std::clamp(static_cast<int>((y - kBottom) / kCellSize), 0, kRows - 1);
}

void TargetGrid::build(const std::vector<IntrusivePtr<Unit>>& units) {
    _starts.assign(kTypes * kCells + 1, 0);
    _bucketOf.resize(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Vec2& position = units[i]->getPosition();
        const int type = units[i]->getUnitType();
        if (!inside(position) || type < 0 || type >= kTypes) {
            _bucketOf[i] = -1;
            continue;
        }
        _bucketOf[i] = type * kCells + row(position.y) * kColumns + column(position.x);
        ++_starts[_bucketOf[i] + 1];
    }
    for (std::size_t b = 1; b < _starts.size(); ++b)
        _starts[b] += _starts[b - 1];
    _items.resize(_starts.back());
    // Filled from each bucket's start in list order, so every bucket ascends.
    _fill.assign(_starts.begin(), _starts.end() - 1);
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (_bucketOf[i] >= 0) _items[_fill[_bucketOf[i]]++] = static_cast<std::uint32_t>(i);
    }
}

void TargetGrid::query(const Vec2& centre, float radius, unsigned types,
                       std::vector<std::uint32_t>& out) const {
    out.clear();
    if (!(radius >= 0.0f) || _starts.empty()) return;
    const float left = std::max(centre.x - radius - kBoxMargin, kLeft);
    const float right = std::min(centre.x + radius + kBoxMargin, kRight);
    const float bottom = std::max(centre.y - radius / 2 - kBoxMargin, kBottom);
    const float top = std::min(centre.y + radius / 2 + kBoxMargin, kTop);
    if (left > right || bottom > top) return;
    const int firstColumn = column(left), lastColumn = column(right);
    const int firstRow = row(bottom), lastRow = row(top);
    for (int type = 0; type < kTypes; ++type) {
        if ((types & (1u << type)) == 0) continue;
        for (int r = firstRow; r <= lastRow; ++r) {
            const int first = type * kCells + r * kColumns + firstColumn;
            // The cells of a row are neighbours in the array: one run per row.
            out.insert(out.end(), _items.begin() + _starts[first],
                       _items.begin() + _starts[first + lastColumn - firstColumn + 1]);
        }
    }
    std::sort(out.begin(), out.end());
}

}  // namespace engine
