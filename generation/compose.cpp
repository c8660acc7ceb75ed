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

void appendRowByStores(const std::int32_t* cells, int columns, const PaddedCell& ink, const PaddedCell& empty,
                       std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + columns * std::max(ink.size, empty.size) + StoreSize);
    char* end = out.data() + start;
    for (int column = 0; column < columns; ++column) {
        const PaddedCell& cell = cells[column] ? ink : empty;
        std::memcpy(end, cell.bytes.data(), StoreSize);
        end += cell.size;
    }
    out.resize(end - out.data());
}

void appendRowByAppends(const std::int32_t* cells, int columns, std::string_view symbol, std::string_view blank,
                        std::string& out)
{
    out.reserve(out.size() + columns * std::max(symbol.size(), blank.size()));
    for (int column = 0; column < columns; ++column)
        out += cells[column] ? symbol : blank;
}

// Writes every row of the block: target.begin(row) gives the string the row
// is appended to, target.end(string) closes the row.
template <typename RowTarget>
void composeRows(const CellBlock& block, std::string_view symbol, std::string_view blank, RowTarget target)
{
    const bool storable = symbol.size() <= StoreSize && blank.size() <= StoreSize;
    const PaddedCell ink(symbol), empty(blank);
    for (int row = 0; row < GridRows; ++row) {
        std::string& out = target.begin(row);
        if (storable)
            appendRowByStores(block.row(row), block.columns, ink, empty, out);
        else
            appendRowByAppends(block.row(row), block.columns, symbol, blank, out);
        target.end(out);
    }
}

}  // namespace

TextArt Compose(const DotGrid& grid, int columns, std::string_view symbol, std::string_view blank)
{
    struct EachLine {
        TextArt& lines;
        std::string& begin(int row) { return lines[row]; }
        void end(std::string&) {}
    };
    TextArt lines;
    composeRows({&grid, 0, std::clamp(columns, 0, GridColumns)}, symbol, blank, EachLine{lines});
    return lines;
}

void AppendComposedLines(const CellBlock& block, std::string_view symbol, std::string_view blank, std::string& out)
{
    struct OneText {
        std::string& out;
        std::string& begin(int) { return out; }
        void end(std::string& text) { text += '\n'; }
    };
    composeRows(block, symbol, blank, OneText{out});
}

}  // namespace quorvane
