// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "font/font_error.h"
#include "font/font_file.h"
#include "font/internal.h"
#include "font/pixel_fonts.h"

namespace quorvane {

// The raster pixels across (and down) a font pixel: a ratio. A font is drawn
// for art of a size, 12 or 16 font pixels an em, at an em of 10 raster
// pixels a font pixel (120 pixels, 90 points at 96 pixels per inch, for 12),
// so that one 100-unit font pixel of a 1200- or 1600-unit em covers 10 × 10
// raster pixels.
inline constexpr int RasterPixelsPerFontPixel = 10;
// The font units of a font pixel in a font made on the art's own grid (an
// em of 1200 units for 12, 1600 for 16), which sampling reads exactly.
inline constexpr FT_UShort PixelUnits = 100;
// The art's size unless another is asked for.
inline constexpr int DefaultSize = 12;

// The em sizes in font units a usable font may have (TrueType's own bounds).
inline constexpr FT_UShort MinUnitsPerEm = 16;
inline constexpr FT_UShort MaxUnitsPerEm = 16384;

// A font opened with FreeType for art of a size. Each face has a FreeType
// library of its own, so faces are independent. A font with a bitmap strike
// of the art's size in pixels (BDF, PCF, or an outline font carrying such a
// strike) is drawn from that strike, every pixel of it a font pixel. A font
// made on the art's own grid, an em of 100 units a font pixel (the
// built-in fonts), is drawn from its outlines scaled to the drawing size
// and sampled. Any other outline font is drawn as if it were a strike: its
// glyphs rendered hinted and monochrome at the art's size in pixels, one
// pixel a font pixel, since its hinting keeps whole the strokes narrower
// than a font pixel that sampling a drawing ten times larger could miss. Opening checks
// what the drawing relies on: a strike of that size where there are no
// outlines, an em within bounds, the tables of the font inside its bytes,
// and that its first and last glyphs load.
class FontFace {
public:
    // The pixel font of this size and style built into the program (see
    // font/pixel_fonts.h).
    static FontFace builtIn(int size = DefaultSize, PixelStyle style = PixelStyle::Song);
    // A font in memory that outlives the face (no copy is made). `index`
    // picks a face of a collection (.ttc, .otc), counting from 0.
    static FontFace fromMemory(std::span<const std::byte> bytes, int size = DefaultSize, FT_Long index = 0);
    // A regular font file of at most MaxFontFileBytes, read into memory:
    // another program rewriting the file meanwhile changes nothing.
    static FontFace fromFile(const std::filesystem::path& path, int artSize = DefaultSize, FT_Long index = 0);

    // The same font opened again from the same bytes, which this face must
    // outlive: a face for another thread.
    FontFace sibling() const;

    FontFace(FontFace&& other) noexcept = default;
    FontFace& operator=(FontFace&& other) noexcept;
    ~FontFace() = default;

    FT_Face face() const { return face_.get(); }
    // The font file's bytes (the whole collection for a face of one).
    std::span<const std::byte> bytes() const { return bytes_; }
    // The art's size: its rows, and the font pixels of a full-width character.
    int size() const { return size_; }
    // The em in raster pixels.
    int emPixels() const { return RasterPixelsPerFontPixel * size_; }
    // Whether glyphs are drawn as bitmaps of the art's size (a strike's, or
    // an outline font's rendered at that size) rather than sampled outlines.
    bool drawsBitmaps() const { return strikeAscent_ >= 0; }
    // Whether those bitmaps are an outline font's, rendered at the art's size.
    bool rendersOutlines() const { return rendersOutlines_; }
    // Loads the glyph into the face's glyph slot, as the font is drawn: its
    // unhinted outline at the drawing size, or its bitmap (from the strike,
    // or rendered hinted at the art's size).
    // A glyph that does not load throws FontFailure.
    void loadGlyph(FT_UInt glyph) const;
    // The family name the font declares ("" if none).
    std::string familyName() const;
    // Distance from the top of the character cell down to the baseline, in
    // 26.6 pixels: the font's ascent, as a text drawn at (0, 0) puts the
    // cell's top there; for a font whose ascent and descent span more than
    // its em, the share of the em that the ascent has of both.
    FT_Pos baselineFromTop() const;
    // A glyph's advance in font units, as the font stores it (0 if unknown).
    // A strike's units are its pixels.
    FT_Long advanceUnits(FT_UInt glyph) const;
    // The units an em has: the font's, or a strike's pixels.
    FT_Long unitsPerEm() const;
    // Font units to 26.6 pixels at the drawing size, exactly rounded. Pen
    // positions are kept in font units and converted with this, so that
    // advances that are whole pixels stay whole.
    FT_Pos unitsToPixels(FT_Long units) const;

private:
    struct LibraryDeleter {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceDeleter {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };
    // Reads face `index` of the font in `bytes`, which `file` holds for a
    // file (and which outlive the face for a font in memory).
    FontFace(FontFileBytes file, std::span<const std::byte> bytes, int size, FT_Long index);
    // Reads the font from the file's bytes.
    static FontFace holding(FontFileBytes file, const std::string& path, int size, FT_Long index);
    void openFace(std::span<const std::byte> bytes, FT_Long index);
    void selectStrike(int strike);
    void scaleOutlines();
    void fitOutlinesToGrid();
    FT_Error renderIntoRows() const;

    int size_;

    // Declared in this order so that the face goes before its library and
    // the bytes it reads from.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
    FontFileBytes file_;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
    std::span<const std::byte> bytes_;  // the font's, as given
    FT_Long index_;
    // Font pixels from the top of the character cell to the baseline when
    // drawing bitmaps; -1 when sampling outlines.
    int strikeAscent_ = -1;
    bool rendersOutlines_ = false;
};

}  // namespace quorvane
