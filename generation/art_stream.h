// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "font/internal.h"
#include "generation/banners.h"
#include "generation/cell_sampler.h"
#include "generation/dot_grid.h"
#include "generation/quorvane.h"
#include "generation/utf8.h"
#include "generation/writers.h"

namespace quorvane {

// Draws texts in a layout and writes their blocks, texts separated by an
// empty row. A text arrives as UTF-8 in pieces of any size; wrapped and
// vertical texts are drawn and written banner by banner as they arrive, so a
// text of any length takes the same memory. A one-line text is written when
// it ends, and only if it fits.
class ArtStream {
public:
    ArtStream(CellSampler& sampler, const Layout& layout, ArtWriter& writer);
    ArtStream(const ArtStream&) = delete;
    ArtStream& operator=(const ArtStream&) = delete;

    // Adds the next piece of the current text.
    void feed(std::string_view utf8);
    // Ends the current text, writing what is left of it; the next feed
    // starts a new text. Blocks of a text found invalid part-way stay written.
    Result endText();
    // The characters of the text just ended that the font lacks (drawn as
    // its .notdef box), each once, in the order they first appear.
    const std::u32string& missingCharacters() const { return endedNotes_.missing; }
    // Those a style's design lacks, drawn from the default font's glyphs.
    const std::u32string& borrowedCharacters() const { return endedNotes_.borrowed; }
    // Starts another document: its first text has no gap before it.
    void startDocument() { wroteAny_ = false; }

private:
    void add(char32_t character);
    void drawBanners(BannerCutter::Taking taking);
    void draw(const Banner& banner);
    void write(const CellBlock& block);
    CellBlock transformed(const CellBlock& block);

    CellSampler& sampler_;
    Layout layout_;
    ArtWriter& writer_;
    BannerCutter cutter_;
    Utf8PieceDecoder decoder_;
    std::u32string decoded_;  // the characters of the last piece
    DotGrid inverted_;
    CharacterNotes notes_, endedNotes_;
    bool tooLong_ = false;
    bool notUtf8_ = false;
    bool textStarted_ = false;  // some block of the current text is written
    bool wroteAny_ = false;
};

}  // namespace quorvane
