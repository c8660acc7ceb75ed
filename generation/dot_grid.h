// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "font/internal.h"
#include "generation/quorvane.h"

namespace quorvane {

// The art of a size (12 or 16) has that many rows, and each CP936 byte of a
// banner is half a full-width character wide: size / 2 columns.
constexpr int columnsPerByte(int size) { return size / 2; }
// The columns of the longest banner: six full-width characters.
constexpr int gridColumns(int size) { return MaxByteLength * columnsPerByte(size); }

inline constexpr int MaxGridRows = 16;                     // rows of the largest art
inline constexpr int MaxGridColumns = gridColumns(MaxGridRows);

// One sample per font pixel: set where the font has ink. Art of any size
// fills its rows and columns from the top left.
//
// A row is a string of bits, column c at bit c % 64 of word c / 64: a batch
// fills a row a glyph's row of bits at a time and composes it six cells at a
// time, so it never touches the cells one by one.
struct DotGrid {
    using Word = std::uint64_t;
    static constexpr int WordBits = 64;
    using Row = std::array<Word, (MaxGridColumns + WordBits - 1) / WordBits>;
    // The widest run of columns read or written at once.
    static constexpr int MaxRunColumns = 32;

    std::array<Row, MaxGridRows> rows{};

    bool at(int row, int column) const { return (rows[row][column / WordBits] >> column % WordBits) & 1; }
    void set(int row, int column, bool inked)
    {
        Word& word = rows[row][column / WordBits];
        const Word bit = Word{1} << column % WordBits;
        word = inked ? word | bit : word & ~bit;
    }

    // Sets the cells of `count` columns (at most MaxRunColumns) from
    // `column` on, in each of the first `rowCount` rows, to the low `count`
    // bits of that row's entry in `cells`: bit i for column + i.
    template <typename Bits>
    void setRuns(int column, int count, int rowCount, const Bits* cells)
    {
        const int word = column / WordBits, shift = column % WordBits;
        const Word mask = runMask(count);
        if (shift + count <= WordBits) {
            for (int row = 0; row < rowCount; ++row)
                setBits(rows[row][word], mask << shift, (cells[row] & mask) << shift);
            return;
        }
        // The run reaches from one word into the next.
        const int spill = WordBits - shift;
        for (int row = 0; row < rowCount; ++row) {
            const Word value = cells[row] & mask;
            setBits(rows[row][word], mask << shift, value << shift);
            setBits(rows[row][word + 1], mask >> spill, value >> spill);
        }
    }

    bool operator==(const DotGrid&) const = default;

private:
    static constexpr Word runMask(int count) { return (Word{1} << count) - 1; }
    static void setBits(Word& word, Word mask, Word bits) { word = (word & ~mask) | bits; }
};

}  // namespace quorvane
