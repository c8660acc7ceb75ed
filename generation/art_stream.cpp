// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/art_stream.h"

#include <algorithm>

#include "generation/transforms.h"

namespace quorvane {

namespace {

// The bytes of a banner whose lines fit the layout's width: every byte is
// half as many cells as the art has rows. A width narrower than one byte
// gives 0, and the banners then hold one character each, however wide.
int fittingBytes(const Layout& layout, const ArtWriter& writer, int columnsPerByte)
{
    const int cellColumns = writer.columnsPerCell();
    if (layout.maxColumns <= 0 || cellColumns == 0)
        return MaxByteLength;
    return std::min(MaxByteLength, layout.maxColumns / (columnsPerByte * cellColumns));
}

// A vertical text is drawn a full line at a time and cut into characters
// when its glyphs' cells do not depend on their neighbours. A one-line text
// is judged whole and cut to the width only when drawn.
int bannerBytes(const Layout& layout, int fittingBytes)
{
    return layout.arrangement == Arrangement::Wrapped ? std::min(layout.wrapBytes, fittingBytes) : MaxByteLength;
}

}  // namespace

ArtStream::ArtStream(Generator& generator, const Layout& layout, ArtWriter& writer)
    : generator_(generator),
      layout_(layout),
      writer_(writer),
      fittingBytes_(fittingBytes(layout, writer, generator.columnsPerByte())),
      cutter_(bannerBytes(layout, fittingBytes_))
{
}

void ArtStream::feed(std::string_view utf8)
{
    if (notUtf8_)
        return;
    const std::optional<std::u32string> characters = decoder_.decode(utf8);
    if (!characters) {
        notUtf8_ = true;
        return;
    }
    for (char32_t character : *characters)
        add(character);
}

void ArtStream::add(char32_t character)
{
    if (tooLong_)
        return;
    if (!cutter_.fits(character)) {
        if (layout_.arrangement == Arrangement::Line) {
            tooLong_ = true;
            return;
        }
        drawBanner();
    }
    cutter_.add(character);
}

Result ArtStream::endText()
{
    Result result = Result::Generated;
    if (notUtf8_ || decoder_.midCharacter())
        result = Result::NotUtf8;
    else if (tooLong_)
        result = Result::TooLong;
    else if (cutter_.empty() && !textStarted_)
        result = Result::Empty;
    else
        drawBanner();
    cutter_.clear();
    decoder_.reset();
    endedMissing_.clear();
    std::swap(missing_, endedMissing_);
    tooLong_ = notUtf8_ = textStarted_ = false;
    return result;
}

void ArtStream::drawBanner()
{
    if (layout_.arrangement == Arrangement::Vertical) {
        drawVertically(cutter_.banner());
    } else {
        // Cut again, without copies, where the banner is wider than the width.
        std::u32string_view rest = cutter_.banner();
        for (std::size_t length; !rest.empty(); rest.remove_prefix(length)) {
            length = firstBannerLength(rest, fittingBytes_);
            sample(rest.substr(0, length));
            put(generator_.cells(), true);
        }
    }
    cutter_.clear();
}

void ArtStream::drawVertically(std::u32string_view banner)
{
    sample(banner);
    if (generator_.sampledFromCells() && generator_.advancesMatchBytes(banner)) {
        const CellBlock line = generator_.cells();
        int first = 0;
        for (char32_t character : banner) {
            const int columns = generator_.columnsPerByte() * characterBytes(character);
            put({line.grid, first, columns, 0, line.rows}, false);
            first += columns;
        }
    } else {
        drawEachCharacter(banner);
    }
}

// Glyphs off the font-pixel grid may reach into their neighbours' cells,
// and glyphs whose advances are not their byte widths stand elsewhere in
// the line than their own art: each character is drawn alone.
void ArtStream::drawEachCharacter(std::u32string_view characters)
{
    for (std::size_t i = 0; i < characters.size(); ++i) {
        sample(characters.substr(i, 1));
        put(generator_.cells(), false);
    }
}

// Draws the characters into the generator's cells and notes the ones the
// font lacks.
void ArtStream::sample(std::u32string_view characters)
{
    generator_.sample(characters);
    for (char32_t character : generator_.missingCharacters(characters))
        if (missing_.find(character) == std::u32string::npos)
            missing_ += character;
}

void ArtStream::put(const CellBlock& block, bool afterGap)
{
    if (wroteAny_ && (afterGap || !textStarted_))
        writer_.writeGap();
    writer_.writeBlock(transformed(block));
    textStarted_ = wroteAny_ = true;
}

// Cropping comes first, so that an inverted block is cropped to its letters'
// ink rather than to the whole block the inversion fills.
CellBlock ArtStream::transformed(const CellBlock& block)
{
    const CellBlock cropped = layout_.crop ? Crop(block) : block;
    return layout_.invert ? Invert(cropped, inverted_) : cropped;
}

}  // namespace quorvane
