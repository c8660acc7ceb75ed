// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/compose.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

CellComposer::CellComposer(std::string_view symbol, std::string_view blank)
    : symbol_(symbol), blank_(blank), widestCell_(std::max(symbol.size(), blank.size()))
{
    if (widestCell_ > MaxCellBytes)
        return;
    std::memcpy(ink_.bytes.data(), symbol.data(), symbol.size());
    ink_.size = symbol.size();
    std::memcpy(empty_.bytes.data(), blank.data(), blank.size());
    empty_.size = blank.size();
    narrowChunks_ = ChunkCells * widestCell_ <= NarrowChunkBytes;
    chunks_.resize(1 << ChunkCells);
    for (std::size_t pattern = 0; pattern < chunks_.size(); ++pattern) {
        Padded<ChunkRoom>& chunk = chunks_[pattern];
        for (int cell = 0; cell < ChunkCells; ++cell) {
            const std::string_view text = (pattern >> cell) & 1 ? symbol : blank;
            std::memcpy(chunk.bytes.data() + chunk.size, text.data(), text.size());
            chunk.size += text.size();
        }
    }
}

// Stores the block's row r from `out` on, which needs room for the widest
// cell text times the columns plus ChunkRoom; gives the end of the row.
template <std::size_t CopyBytes>
char* CellComposer::storeRow(const CellBlock& block, int r, char* out) const
{
    // Held in locals: the stores through `out` could otherwise change them,
    // for all the compiler knows, and they would be read again every time.
    const int columns = block.columns;
    const Padded<ChunkRoom>* chunks = chunks_.data();
    CellRowReader cells(block, r);
    int column = 0;
    for (; column + ChunkCells <= columns; column += ChunkCells) {
        const Padded<ChunkRoom>& chunk = chunks[cells.take(ChunkCells)];
        std::memcpy(out, chunk.bytes.data(), CopyBytes);
        out += chunk.size;
    }
    for (; column < columns; ++column) {
        const Padded<MaxCellBytes>& cell = cells.take(1) ? ink_ : empty_;
        std::memcpy(out, cell.bytes.data(), MaxCellBytes);
        out += cell.size;
    }
    return out;
}

void CellComposer::appendRowCellByCell(const CellBlock& block, int r, std::string& out) const
{
    out.reserve(out.size() + block.columns * widestCell_);
    for (int column = 0; column < block.columns; ++column)
        out += block.inked(r, column) ? symbol_ : blank_;
}

// The room for all of a block's rows is made at once.
void CellComposer::append(const CellBlock& block, std::string& out) const
{
    if (chunks_.empty()) {
        for (int row = 0; row < block.rows; ++row) {
            appendRowCellByCell(block, row, out);
            out += '\n';
        }
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + block.rows * (block.columns * widestCell_ + 1) + ChunkRoom);
    char* end = out.data() + start;
    for (int row = 0; row < block.rows; ++row) {
        end = narrowChunks_ ? storeRow<NarrowChunkBytes>(block, row, end) : storeRow<ChunkRoom>(block, row, end);
        *end++ = '\n';
    }
    out.resize(end - out.data());
}

void AppendComposedLines(const CellBlock& block, std::string_view symbol, std::string_view blank, std::string& out)
{
    CellComposer(symbol, blank).append(block, out);
}

}  // namespace quorvane
