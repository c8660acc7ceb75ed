// SPDX-License-Identifier: GPL-2.0-or-later
#include "generation/art_stream.h"

#include <algorithm>

#include "generation/transforms.h"

namespace quorvane {

namespace {

// The most CP936 bytes of a banner: the wrap, and as many as keep its lines
// within the layout's width, where every byte is half as many cells as the
// art has rows. A width narrower than one byte gives 0, and the banners
// then hold one character each, however wide. Vertical texts are cut into
// characters by the cell stage; their banners only bound what is sampled at
// once.
int bannerBytes(const Layout& layout, const ArtWriter& writer, int columnsPerByte)
{
    if (layout.arrangement == Arrangement::Vertical)
        return MaxByteLength;
    const int wrap = layout.arrangement == Arrangement::Wrapped ? layout.wrapBytes : MaxByteLength;
    const int cellColumns = writer.columnsPerCell();
    if (layout.maxColumns <= 0 || cellColumns == 0)
        return wrap;
    return std::min(wrap, layout.maxColumns / (columnsPerByte * cellColumns));
}

}  // namespace

ArtStream::ArtStream(CellSampler& sampler, const Layout& layout, ArtWriter& writer)
    : sampler_(sampler),
      layout_(layout),
      writer_(writer),
      cutter_(bannerBytes(layout, writer, sampler.columnsPerByte()))
{
}

void ArtStream::feed(std::string_view utf8)
{
    if (notUtf8_)
        return;
    if (!decoder_.decode(utf8, decoded_)) {
        notUtf8_ = true;
        return;
    }
    for (char32_t character : decoded_)
        add(character);
}

// A one-line text is judged whole, so its banners wait for its end; the
// banners of any other are drawn as soon as they are complete.
void ArtStream::add(char32_t character)
{
    if (tooLong_)
        return;
    cutter_.add(character);
    if (layout_.arrangement != Arrangement::Line)
        drawBanners(BannerCutter::Taking::CompleteOnes);
    else if (cutter_.textBytes() > MaxByteLength)
        tooLong_ = true;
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
        drawBanners(BannerCutter::Taking::LastToo);
    cutter_.clear();
    decoder_.reset();
    endedNotes_.clear();
    std::swap(notes_, endedNotes_);
    tooLong_ = notUtf8_ = textStarted_ = false;
    return result;
}

void ArtStream::drawBanners(BannerCutter::Taking taking)
{
    cutter_.takeBanners(taking, [this](const Banner& banner) { draw(banner); });
}

// The stages every banner goes through: sampled into cells, one block a
// banner or, for a vertical text, a character; each block transformed, then
// written.
void ArtStream::draw(const Banner& banner)
{
    if (layout_.arrangement == Arrangement::Vertical)
        sampler_.sampleEachCharacter(banner, notes_, [this](const CellBlock& block) { write(transformed(block)); });
    else
        write(transformed(sampler_.sample(banner, notes_)));
}

// Cropping comes first, so that an inverted block is cropped to its letters'
// ink rather than to the whole block the inversion fills.
CellBlock ArtStream::transformed(const CellBlock& block)
{
    const CellBlock cropped = layout_.crop ? Crop(block) : block;
    return layout_.invert ? Invert(cropped, inverted_) : cropped;
}

// An empty row stands between texts and between the banners of a text;
// the characters of a vertical text are stacked without one.
void ArtStream::write(const CellBlock& block)
{
    if (wroteAny_ && (!textStarted_ || layout_.arrangement != Arrangement::Vertical))
        writer_.writeGap();
    writer_.writeBlock(block);
    textStarted_ = wroteAny_ = true;
}

}  // namespace quorvane
