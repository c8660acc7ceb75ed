#include "generation/compose.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvane {

namespace {

// Copying a cell's text is the inner loop of every batch. Texts of up to
// eight bytes (any single character, most short symbols) are copied as one
// fixed eight-byte store from a padded copy, into a line with room for the
// overhang, then the line is cut back to its length.
constexpr std::size_t StoreSize = 8;

struct PaddedCell {
    explicit PaddedCell(std::string_view text) : size(text.size())
    {
        std::memcpy(bytes.data(), text.data(), std::min(size, StoreSize));
    }

    std::array<char, StoreSize> bytes{};
    std::size_t size;
};

// Stores the row's cells from `out` on, which needs room for the widest
// cell text times the columns plus StoreSize; gives the end of the row.
char* storeRow(const std::int32_t* cells, int columns, const PaddedCell& ink, const PaddedCell& empty, char* out)
{
    for (int column = 0; column < columns; ++column) {
        const PaddedCell& cell = cells[column] ? ink : empty;
        std::memcpy(out, cell.bytes.data(), StoreSize);
        out += cell.size;
    }
    return out;
}

void appendRowByAppends(const std::int32_t* cells, int columns, std::string_view symbol, std::string_view blank,
                        std::string& out)
{
    out.reserve(out.size() + columns * std::max(symbol.size(), blank.size()));
    for (int column = 0; column < columns; ++column)
        out += cells[column] ? symbol : blank;
}

bool storable(std::string_view symbol, std::string_view blank)
{
    return symbol.size() <= StoreSize && blank.size() <= StoreSize;
}

}  // namespace

// A block is often one character of six or twelve cells: the room for all
// its rows is made at once.
void AppendComposedLines(const CellBlock& block, std::string_view symbol, std::string_view blank, std::string& out)
{
    if (!storable(symbol, blank)) {
        for (int row = 0; row < block.rows; ++row) {
            appendRowByAppends(block.row(row), block.columns, symbol, blank, out);
            out += '\n';
        }
        return;
    }
    const PaddedCell ink(symbol), empty(blank);
    const std::size_t start = out.size();
    out.resize(start + block.rows * (block.columns * std::max(ink.size, empty.size) + 1) + StoreSize);
    char* end = out.data() + start;
    for (int row = 0; row < block.rows; ++row) {
        end = storeRow(block.row(row), block.columns, ink, empty, end);
        *end++ = '\n';
    }
    out.resize(end - out.data());
}

}  // namespace quorvane
