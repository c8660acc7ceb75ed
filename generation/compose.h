// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font/internal.h"
#include "generation/cell_block.h"

namespace quorvane {

// Writes blocks of cells as lines of text: the symbol for a cell with ink,
// the blank for one without. Both are used whole, as given: either may be
// empty or several characters long.
//
// Composing is the inner loop of every batch, so the text of every pattern
// of a group of six neighbouring cells is made once, when the symbol and
// blank are chosen, and a row is copied a group at a time.
class CellComposer {
public:
    CellComposer(std::string_view symbol, std::string_view blank);

    // Appends the block's rows to `out`, each followed by a line feed.
    void append(const CellBlock& block, std::string& out) const;

private:
    static constexpr int GroupCells = 6;
    // Cell texts of up to this many bytes (any single character, most short
    // symbols) go into the patterns; longer ones are appended cell by cell.
    static constexpr std::size_t MaxCellBytes = 8;
    static constexpr std::size_t GroupRoom = GroupCells * MaxCellBytes;

    // A text padded to a fixed size, copied whole and then cut back to its
    // length, so that every copy is the same few stores.
    template <std::size_t Room>
    struct Padded {
        std::array<char, Room> bytes{};
        std::size_t size = 0;
    };

    // Six cells of up to 5 bytes each (most symbols and blanks are single
    // characters of 3) are copied with one 32-byte store.
    static constexpr std::size_t NarrowGroupBytes = 32;

    template <std::size_t CopyBytes>
    char* storeRow(const CellBlock& block, int r, char* out) const;
    void appendRowCellByCell(const CellBlock& block, int r, std::string& out) const;

    std::string symbol_, blank_;
    std::size_t widestCell_;
    bool narrowGroups_ = false;  // six cells fit NarrowGroupBytes
    Padded<MaxCellBytes> ink_, empty_;
    std::vector<Padded<GroupRoom>> groups_;  // by pattern: bit c for cell c; none for long texts
};

}  // namespace quorvane
