// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/input_text.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

namespace {

// Cleans the text of an input box in place: validate walks it by code point, drops what
// breaksOrTabs or defaultIgnorable matches, and hands back the rest with the cursor moved to suit.
// The table is searched by halving, so its inclusive ranges must stay sorted and apart. Nothing is
// remembered between calls.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Default_Ignorable_Code_Point of Unicode 15 (DerivedCoreProperties.txt).
constexpr CodePointRange DefaultIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// Tab, line feed, vertical tab, form feed, carriage return, next line,
// line and paragraph separators.
bool breaksOrTabs(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool defaultIgnorable(char32_t c)
{
    // Finds the first range starting after c, so only the one before it can hold c: U+200D stops
    // at 0x202A and matches 0x200B to 0x200F. Below 0x00AD there is none before.
    const auto range = std::upper_bound(std::begin(DefaultIgnorable), std::end(DefaultIgnorable), c,
                                        [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return range != std::begin(DefaultIgnorable) && c <= std::prev(range)->last;
}

// The UTF-16 units of the code point at `i`: 2 for a surrogate pair.
qsizetype unitsAt(const QString& text, qsizetype i)
{
    // An unpaired surrogate counts as one unit, and is kept.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

QValidator::State PastedTextFilter::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    int droppedBeforeCursor = 0;
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype units = unitsAt(input, i);
        const char32_t c = units == 2 ? QChar::surrogateToUcs4(input[i], input[i + 1]) : input[i].unicode();
        if (breaksOrTabs(c) || defaultIgnorable(c)) {
            // Cursor 3 in "a\tb" becomes 2.
            if (i < position)
                droppedBeforeCursor += static_cast<int>(units);
        } else {
            kept.append(QStringView(input).mid(i, units));
        }
        i += units;
    }
    input = kept;
    position -= droppedBeforeCursor;
    // Text is repaired, not refused, even when nothing remains.
    return Acceptable;
}

}  // namespace quorvane
