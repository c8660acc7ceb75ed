// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/cell_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include FT_TRUETYPE_TABLES_H

namespace quorvane {

namespace {

// Checks, reads and writes tables of glyph cells measured ahead of time. The constructor takes the
// bytes only if their header matches the font and their length fits the records, and otherwise
// leaves the table empty, so that look-ups find nothing. A caller asks holds before cells, which
// does no check of its own. Writing and checking share headerOf, and the enum's order is the order
// of the fields in the bytes.
enum HeaderField { FontBytes, ChecksumAdjustment, Glyphs, Size, FirstGlyph, KeptGlyphs, HeaderFields };
constexpr std::size_t HeaderBytes = 4 * HeaderFields;
// Art of up to 16 columns a glyph fits a 16-bit row.
constexpr int MaxKeptColumns = 16;

using Header = std::array<std::uint32_t, HeaderFields>;

// One byte of columns and two a row: 33 bytes for 16 rows, 25 for 12.
std::size_t recordBytes(int rows) { return 1 + 2 * static_cast<std::size_t>(rows); }

std::uint32_t readLittleEndian(const std::byte* bytes, int count)
{
    std::uint32_t value = 0;
    // Goes from the last byte down, as that is the highest: 34 12 reads as 0x1234.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[i]);
    return value;
}

void appendLittleEndian(std::vector<std::byte>& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::byte>(value >> 8 * i));
}

// What the header of a table of this font says, but for the glyphs kept.
Header headerOf(const FontFace& font)
{
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(font.face(), FT_SFNT_HEAD));
    Header header{};
    header[FontBytes] = static_cast<std::uint32_t>(font.bytes().size());
    header[ChecksumAdjustment] = head ? static_cast<std::uint32_t>(head->CheckSum_Adjust) : 0;
    header[Glyphs] = static_cast<std::uint32_t>(font.face()->num_glyphs);
    header[Size] = static_cast<std::uint32_t>(font.size());
    return header;
}

}  // namespace

CellTable::CellTable(std::span<const std::byte> bytes, const FontFace& font)
{
    if (bytes.size() < HeaderBytes || font.drawsBitmaps() || font.size() > MaxGridRows)
        return;
    Header header;
    for (int field = 0; field < HeaderFields; ++field)
        header[field] = readLittleEndian(bytes.data() + 4 * field, 4);
    const Header expected = headerOf(font);
    // The glyph range is left out, since headerOf leaves those two fields at zero.
    for (int field : {FontBytes, ChecksumAdjustment, Glyphs, Size})
        if (header[field] != expected[field])
            return;
    const std::size_t record = recordBytes(font.size());
    // Subtracting instead of adding first and kept avoids 32-bit wrap-around, and the test before
    // it keeps the difference from going below zero: of 100 glyphs, a table from 10 on may keep
    // 90.
    if (header[FirstGlyph] > header[Glyphs] || header[KeptGlyphs] > header[Glyphs] - header[FirstGlyph] ||
        bytes.size() - HeaderBytes != header[KeptGlyphs] * record)
        return;
    // Only a view: the bytes must outlive the table.
    records_ = bytes.subspan(HeaderBytes);
    recordBytes_ = record;
    firstGlyph_ = header[FirstGlyph];
    keptGlyphs_ = header[KeptGlyphs];
    rows_ = font.size();
}

bool CellTable::holds(FT_UInt glyph) const
{
    const std::byte* record = recordOf(glyph);
    return record && *record != std::byte{0};
}

void CellTable::prefetch(FT_UInt glyph) const
{
    if (const std::byte* record = recordOf(glyph))
        __builtin_prefetch(record);
}

GlyphCells CellTable::cells(FT_UInt glyph) const
{
    // For a glyph below the first one the unsigned difference would wrap, so holds must have said
    // yes.
    const std::byte* record = records_.data() + (glyph - firstGlyph_) * recordBytes_;
    GlyphCells cells{.onGrid = true, .columns = std::to_integer<int>(record[0])};
    // Two bytes a row, read in one piece: a batch decodes a record for every
    // character it draws.
    const std::byte* rows = record + 1;
    for (int row = 0; row < rows_; ++row, rows += 2)
        cells.inked[row] = std::to_integer<std::uint32_t>(rows[0]) | std::to_integer<std::uint32_t>(rows[1]) << 8;
    return cells;
}

std::vector<std::byte> CellTable::measure(GlyphCellCache& cache)
{
    const FontFace& font = cache.font();
    FT_UInt first = 0, last = 0, glyph = 0;
    // FreeType sets the glyph to 0 when no characters remain. Characters need not come in glyph
    // order, hence the minimum and maximum.
    for (FT_ULong c = FT_Get_First_Char(font.face(), &glyph); glyph != 0; c = FT_Get_Next_Char(font.face(), c, &glyph)) {
        first = first == 0 ? glyph : std::min(first, glyph);
        last = std::max(last, glyph);
    }
    // Counts unmapped glyphs in between too: 5 to 9 keeps 5.
    const FT_UInt kept = first == 0 ? 0 : last - first + 1;

    Header header = headerOf(font);
    header[FirstGlyph] = first;
    header[KeptGlyphs] = kept;
    std::vector<std::byte> bytes;
    for (std::uint32_t field : header)
        appendLittleEndian(bytes, field, 4);
    for (FT_UInt glyph = first; glyph < first + kept; ++glyph) {
        const GlyphCells cells = cache.cellsOfGlyph(glyph);
        const bool fits = cells.onGrid && cells.columns <= MaxKeptColumns;
        // A glyph that does not fit still gets a full record of zeros, as records are found by
        // position.
        appendLittleEndian(bytes, fits ? cells.columns : 0, 1);
        for (int row = 0; row < font.size(); ++row)
            appendLittleEndian(bytes, fits ? cells.inked[row] : 0, 2);
    }
    return bytes;
}

}  // namespace quorvane
