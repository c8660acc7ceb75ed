#pragma once

#include <array>
#include <cstdint>

#include "generation/internal.h"
#include "generation/quorvane.h"

namespace quorvane {

// The art of a size (12 or 16) has that many rows, and each CP936 byte of a
// banner is half a full-width character wide: size / 2 columns.
constexpr int columnsPerByte(int size) { return size / 2; }
// The columns of the longest banner: six full-width characters.
constexpr int gridColumns(int size) { return MaxByteLength * columnsPerByte(size); }

inline constexpr int MaxGridRows = 16;                     // rows of the largest art
inline constexpr int MaxGridColumns = gridColumns(MaxGridRows);

// One sample per font pixel, stored row by row: 1 where the font has ink,
// 0 where it has none. Art of any size fills its rows and columns from the
// top left.
struct DotGrid {
    std::array<std::int32_t, MaxGridRows * MaxGridColumns> cells{};

    std::int32_t& at(int row, int column) { return cells[row * MaxGridColumns + column]; }
    std::int32_t at(int row, int column) const { return cells[row * MaxGridColumns + column]; }
};

}  // namespace quorvane
