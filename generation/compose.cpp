#include "generation/compose.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvane {

namespace {

int inkedCells(const DotGrid& grid, int row, int columns)
{
    int inked = 0;
    for (int column = 0; column < columns; ++column)
        inked += grid.at(row, column) != 0;
    return inked;
}

// Copying a cell's text is the inner loop of every batch. Texts of up to
// eight bytes (any single character, most short symbols) are copied as one
// fixed eight-byte store from a padded copy, into a line with room for the
// overhang, then the line is cut back to its length.
constexpr std::size_t StoreSize = 8;
using PaddedCell = std::array<char, StoreSize>;

PaddedCell padded(std::string_view text)
{
    PaddedCell cell{};
    std::memcpy(cell.data(), text.data(), text.size());
    return cell;
}

void writeRow(const DotGrid& grid, int row, int columns, std::string_view symbol, std::string_view blank,
              std::string& line)
{
    const int inked = inkedCells(grid, row, columns);
    const std::size_t length = inked * symbol.size() + (columns - inked) * blank.size();
    if (symbol.size() <= StoreSize && blank.size() <= StoreSize) {
        const PaddedCell ink = padded(symbol), empty = padded(blank);
        line.resize(length + StoreSize);
        char* out = line.data();
        for (int column = 0; column < columns; ++column) {
            const bool isInked = grid.at(row, column) != 0;
            std::memcpy(out, isInked ? ink.data() : empty.data(), StoreSize);
            out += isInked ? symbol.size() : blank.size();
        }
        line.resize(length);
    } else {
        line.reserve(length);
        for (int column = 0; column < columns; ++column)
            line += grid.at(row, column) ? symbol : blank;
    }
}

}  // namespace

TextArt Compose(const DotGrid& grid, int columns, std::string_view symbol, std::string_view blank)
{
    columns = std::clamp(columns, 0, GridColumns);
    TextArt lines;
    for (int row = 0; row < GridRows; ++row)
        writeRow(grid, row, columns, symbol, blank, lines[row]);
    return lines;
}

}  // namespace quorvane
