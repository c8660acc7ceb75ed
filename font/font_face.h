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

// Internal to the library: programs include generation/quorvane.h.
#ifndef QUORVANE_INTERNALS
#error "an internal header of the Quorvane library: include generation/quorvane.h instead"
#endif

namespace quorvane {

// The drawing size: 90 points at 96 pixels per inch, an em of 120 pixels, so
// that one 100-unit font pixel of a 1200-unit em covers 10 × 10 raster pixels.
inline constexpr int EmPixels = 120;

// The em sizes in font units a usable font may have (TrueType's own bounds).
inline constexpr FT_UShort MinUnitsPerEm = 16;
inline constexpr FT_UShort MaxUnitsPerEm = 16384;

// A font opened with FreeType and scaled to the drawing size. Each face has
// a FreeType library of its own, so faces are independent. Opening checks
// what the drawing relies on: an em within bounds, the tables of the font
// inside its bytes, and that its first and last glyphs load.
class FontFace {
public:
    // The 12-pixel font built into the program (see font/pixel_fonts.h).
    static FontFace builtIn();
    // A font in memory that outlives the face (no copy is made).
    static FontFace fromMemory(std::span<const std::byte> bytes);
    // A regular font file of at most MaxFontFileBytes, read into memory:
    // another program rewriting the file meanwhile changes nothing.
    static FontFace fromFile(const std::filesystem::path& path);
    // The same file mapped read-only into memory for as long as the face
    // lives, pages read as they are used: for a file that others map anyway
    // (the window's font, which Qt maps too), where reading it whole would
    // cost start-up time and save nothing. A file cut short meanwhile ends
    // the program with SIGBUS.
    static FontFace mapFile(const std::filesystem::path& path);

    FontFace(FontFace&& other) noexcept = default;
    FontFace& operator=(FontFace&& other) noexcept;
    ~FontFace() = default;

    FT_Face face() const { return face_.get(); }
    // Loads the glyph's unhinted outline at the drawing size into the face's
    // glyph slot; a glyph that does not load throws FontError.
    void loadOutline(FT_UInt glyph) const;
    // The family name the font declares ("" if none).
    std::string familyName() const;
    // Distance from the top of the character cell down to the baseline, in
    // 26.6 pixels: the font's Windows ascent, as a text drawn at (0, 0) puts
    // the cell's top there.
    FT_Pos baselineFromTop() const;
    // A glyph's advance in font units, as the font stores it (0 if unknown).
    FT_Long advanceUnits(FT_UInt glyph) const;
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
    // Reads the font from `bytes`, which `file` holds for a file (and
    // which outlive the face for a font in memory).
    FontFace(FontFileBytes file, std::span<const std::byte> bytes);
    // Reads the font from the file's bytes.
    static FontFace holding(FontFileBytes file);

    // Declared in this order so that the face goes before its library and
    // the bytes it reads from.
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library_;
    FontFileBytes file_;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face_;
};

}  // namespace quorvane
