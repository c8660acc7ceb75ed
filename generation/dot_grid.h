#pragma once

#include <array>
#include <cstdint>

#include "generation/internal.h"

namespace quorvane {

inline constexpr int GridRows = 12;     // font pixels in a character's height
inline constexpr int GridColumns = 72;  // six full-width characters of 12

// One sample per font pixel, stored row by row: 1 where the font has ink,
// 0 where it has none.
struct DotGrid {
    std::array<std::int32_t, GridRows * GridColumns> cells{};

    std::int32_t& at(int row, int column) { return cells[row * GridColumns + column]; }
    std::int32_t at(int row, int column) const { return cells[row * GridColumns + column]; }
};

}  // namespace quorvane
