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

void writeRowByStores(const DotGrid& grid, int row, int columns, const PaddedCell& ink, const PaddedCell& empty,
                      std::string& line)
{
    line.resize(columns * std::max(ink.size, empty.size) + StoreSize);
    char* const start = line.data();
    char* out = start;
    for (int column = 0; column < columns; ++column) {
        const PaddedCell& cell = grid.at(row, column) ? ink : empty;
        std::memcpy(out, cell.bytes.data(), StoreSize);
        out += cell.size;
    }
    line.resize(out - start);
}

void writeRowByAppends(const DotGrid& grid, int row, int columns, std::string_view symbol, std::string_view blank,
                       std::string& line)
{
    line.reserve(columns * std::max(symbol.size(), blank.size()));
    for (int column = 0; column < columns; ++column)
        line += grid.at(row, column) ? symbol : blank;
}

}  // namespace

TextArt Compose(const DotGrid& grid, int columns, std::string_view symbol, std::string_view blank)
{
    columns = std::clamp(columns, 0, GridColumns);
    const bool storable = symbol.size() <= StoreSize && blank.size() <= StoreSize;
    const PaddedCell ink(symbol), empty(blank);
    TextArt lines;
    for (int row = 0; row < GridRows; ++row) {
        if (storable)
            writeRowByStores(grid, row, columns, ink, empty, lines[row]);
        else
            writeRowByAppends(grid, row, columns, symbol, blank, lines[row]);
    }
    return lines;
}

}  // namespace quorvane
