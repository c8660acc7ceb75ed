#include "generation/art_stream.h"

#include "generation/transforms.h"

namespace quorvane {

namespace {

// A vertical text is drawn a full line at a time and cut into characters
// when its glyphs' cells do not depend on their neighbours.
int bannerBytes(const Layout& layout)
{
    return layout.arrangement == Arrangement::Wrapped ? layout.wrapBytes : MaxByteLength;
}

}  // namespace

ArtStream::ArtStream(Generator& generator, const Layout& layout, ArtWriter& writer)
    : generator_(generator), layout_(layout), writer_(writer), cutter_(bannerBytes(layout))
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
    const std::u32string_view banner = cutter_.banner();
    generator_.sample(banner);
    for (char32_t character : generator_.missingCharacters(banner))
        if (missing_.find(character) == std::u32string::npos)
            missing_ += character;
    if (layout_.arrangement != Arrangement::Vertical) {
        put(generator_.cells(), true);
    } else if (generator_.sampledFromCells() && generator_.advancesMatchBytes(banner)) {
        const CellBlock line = generator_.cells();
        int first = 0;
        for (char32_t character : banner) {
            const int columns = ColumnsPerByte * byteLength({&character, 1});
            put({line.grid, first, columns}, false);
            first += columns;
        }
    } else {
        drawEachCharacter(banner);
    }
    cutter_.clear();
}

// Glyphs off the font-pixel grid may reach into their neighbours' cells,
// and glyphs whose advances are not their byte widths stand elsewhere in
// the line than their own art: each character is drawn alone.
void ArtStream::drawEachCharacter(std::u32string_view characters)
{
    for (std::size_t i = 0; i < characters.size(); ++i) {
        generator_.sample(characters.substr(i, 1));
        put(generator_.cells(), false);
    }
}

void ArtStream::put(const CellBlock& block, bool afterGap)
{
    if (wroteAny_ && (afterGap || !textStarted_))
        writer_.writeGap();
    writer_.writeBlock(layout_.invert ? Invert(block, inverted_) : block);
    textStarted_ = wroteAny_ = true;
}

}  // namespace quorvane
