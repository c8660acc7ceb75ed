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
    narrowGroups_ = GroupCells * widestCell_ <= NarrowGroupBytes;
    groups_.resize(1 << GroupCells);
    for (std::size_t pattern = 0; pattern < groups_.size(); ++pattern) {
        Padded<GroupRoom>& group = groups_[pattern];
        for (int cell = 0; cell < GroupCells; ++cell) {
            const std::string_view text = (pattern >> cell) & 1 ? symbol : blank;
            std::memcpy(group.bytes.data() + group.size, text.data(), text.size());
            group.size += text.size();
        }
    }
}

// Stores the block's row r from `out` on, which needs room for the widest
// cell text times the columns plus GroupRoom; gives the end of the row.
template <std::size_t CopyBytes>
char* CellComposer::storeRow(const CellBlock& block, int r, char* out) const
{
    // Held in locals: the stores through `out` could otherwise change them,
    // for all the compiler knows, and they would be read again every time.
    const int columns = block.columns;
    const Padded<GroupRoom>* groups = groups_.data();
    CellRowReader cells(block, r);
    int column = 0;
    for (; column + GroupCells <= columns; column += GroupCells) {
        const Padded<GroupRoom>& group = groups[cells.take(GroupCells)];
        std::memcpy(out, group.bytes.data(), CopyBytes);
        out += group.size;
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
    if (groups_.empty()) {
        for (int row = 0; row < block.rows; ++row) {
            appendRowCellByCell(block, row, out);
            out += '\n';
        }
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + block.rows * (block.columns * widestCell_ + 1) + GroupRoom);
    char* end = out.data() + start;
    for (int row = 0; row < block.rows; ++row) {
        end = narrowGroups_ ? storeRow<NarrowGroupBytes>(block, row, end) : storeRow<GroupRoom>(block, row, end);
        *end++ = '\n';
    }
    out.resize(end - out.data());
}

}  // namespace quorvane
