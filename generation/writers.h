// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "font/internal.h"
#include "generation/cell_block.h"
#include "generation/compose.h"
#include "generation/quorvane.h"

namespace quorvane {

// The extent of a whole picture in cells: its widest block, and every row of
// every block and gap.
struct PictureSize {
    int columns = 0;
    std::int64_t rows = 0;
};

// Why a picture of this size cannot be made (too large for PNG's 31-bit
// sides, say), or nothing when it can.
std::optional<std::string> pictureProblem(const PictureSize& size, const PictureStyle& style);

// Writes blocks of cells one under the other in one format and hands the
// bytes to a sink.
class ArtWriter {
public:
    virtual ~ArtWriter() = default;
    virtual void writeBlock(const CellBlock& block) = 0;
    // The terminal columns a cell of this art takes, to fit its lines to a
    // width (see Layout::maxColumns); 0 when a cell takes none. Two, as
    // terminal art's two spaces; a picture's cell counts as the default
    // text art's.
    virtual int columnsPerCell() const { return 2; }
    // One empty row: between the banners of a wrapped text and between texts.
    virtual void writeGap() = 0;
    // Ends the document and hands every remaining byte to the sink.
    virtual void finish() = 0;
    // Hands the bytes gathered so far to the sink, for them to be shown
    // before more blocks come.
    virtual void flush() {}
};

// A writer of the format. Pictures need their size (see PictureCounter).
std::unique_ptr<ArtWriter> makeWriter(Format format, ByteSink& sink, const ArtStyle& style,
                                      const PictureSize& size = {});

// Writes nothing; adds up the size a picture of the blocks would have.
class PictureCounter final : public ArtWriter {
public:
    void writeBlock(const CellBlock& block) override;
    void writeGap() override { ++size_.rows; }
    void finish() override {}
    const PictureSize& size() const { return size_; }

private:
    PictureSize size_;
};

// Composes its art in the sink's buffer, which the sink hands on.
class ComposingWriter : public ArtWriter {
public:
    void finish() override { sink_.flush(); }
    void flush() override { sink_.flush(); }

protected:
    explicit ComposingWriter(ByteSink& sink) : sink_(sink) {}
    std::string& buffer() { return sink_.buffer(); }
    void composed() { sink_.composed(); }

private:
    ByteSink& sink_;
};

// The lines of text art: the symbol for ink, the blank elsewhere, each row
// ended by a line feed; a gap is an empty line.
class TextWriter final : public ComposingWriter {
public:
    TextWriter(ByteSink& sink, std::string_view symbol, std::string_view blank);
    void writeBlock(const CellBlock& block) override;
    int columnsPerCell() const override;
    void writeGap() override;

private:
    CellComposer composer_;  // keeps the symbol and blank
    int columnsPerCell_;
};

// Art for terminals: every cell two spaces, in reverse video for ink. Spaces
// are one column in every terminal, whatever it does with characters of
// ambiguous width such as the block symbols, so the columns line up.
class AnsiWriter final : public ComposingWriter {
public:
    explicit AnsiWriter(ByteSink& sink) : ComposingWriter(sink) {}
    void writeBlock(const CellBlock& block) override;
    void writeGap() override;
};

// An SVG document: the paper as one rectangle, one square per ink cell.
class SvgWriter final : public ComposingWriter {
public:
    SvgWriter(ByteSink& sink, const PictureSize& size, const PictureStyle& style);
    void writeBlock(const CellBlock& block) override;
    void writeGap() override { ++row_; }
    void finish() override;

private:
    void appendNumber(std::int64_t number);

    int cell_;
    std::int64_t row_ = 0;
};

// An 8-bit RGB PNG through libpng, written row by row: every cell a square
// of cellPixels × cellPixels pixels, the picture as wide as its widest block.
class PngWriter final : public ArtWriter {
public:
    PngWriter(ByteSink& sink, const PictureSize& size, const PictureStyle& style);
    ~PngWriter() override;
    void writeBlock(const CellBlock& block) override;
    void writeGap() override;
    void finish() override;

private:
    class Encoder;
    std::unique_ptr<Encoder> encoder_;
};

}  // namespace quorvane
