// SPDX-License-Identifier: GPL-2.0-or-later
// Opening fonts: what is refused and why, and who owns what.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "font/font_face.h"
#include "font/pixel_fonts.h"
#include "generation/glyph_cells.h"
#include "generation/raster.h"

namespace quorvane {
namespace {

// A new empty folder for one test, removed with what it holds.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "quorvane-font-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = name;
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The message of the FontFailure that opening the file throws, or "" if it opens.
std::string refusalOf(const std::filesystem::path& path, FT_Long face = 0, int size = DefaultSize)
{
    try {
        FontFace::fromFile(path, size, face);
    } catch (const FontFailure& error) {
        return error.what();
    }
    return "";
}

// Whether some mapping of this process is of the file and holds the address.
bool mappedFrom(const std::filesystem::path& path, const void* address)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (!line.ends_with(" " + path.string()))
            continue;
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream(line) >> std::hex >> start >> dash >> end;
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        if (at >= start && at < end)
            return true;
    }
    return false;
}

DotGrid drawnGrid(const FontFace& font, std::u32string_view text)
{
    Raster raster(font.size());
    DotGrid grid;
    Draw(raster, font, text);
    ReadFontPixels(raster, grid);
    return grid;
}

// Replacing or swapping faces must release each face before the FreeType
// library it belongs to; the sanitizer pass reports any use after free.
TEST(FontFaceOwnership, AssignmentAndSwapKeepEachFaceWithItsLibrary)
{
    const DotGrid pixelA = drawnGrid(FontFace::builtIn(), U"A");
    const DotGrid otherA = drawnGrid(FontFace::fromFile(QUORVANE_OTHER_FONT), U"A");
    ASSERT_NE(pixelA.rows, otherA.rows);

    FontFace a = FontFace::builtIn();
    a = FontFace::fromFile(QUORVANE_OTHER_FONT);
    EXPECT_EQ(a.familyName(), "DejaVu Sans");
    EXPECT_EQ(drawnGrid(a, U"A").rows, otherA.rows);

    FontFace b = FontFace::builtIn();
    std::swap(a, b);
    EXPECT_EQ(drawnGrid(a, U"A").rows, pixelA.rows);
    EXPECT_EQ(drawnGrid(b, U"A").rows, otherA.rows);

    a = std::move(b);
    EXPECT_EQ(drawnGrid(a, U"A").rows, otherA.rows);
    auto& self = a;
    a = std::move(self);
    EXPECT_EQ(drawnGrid(a, U"A").rows, otherA.rows);

    // The size the face draws for goes with it, and so does a strike.
    a = FontFace::builtIn(16);
    EXPECT_EQ(a.size(), 16);
    EXPECT_EQ(a.familyName(), "Quorvane Pixel 16");
    a = FontFace::fromFile(QUORVANE_FIXED_FONT);
    EXPECT_EQ(drawnGrid(a, U"A").rows, drawnGrid(FontFace::fromFile(QUORVANE_FIXED_FONT), U"A").rows);
}

const std::filesystem::path TestFonts = QUORVANE_TEST_FONTS;

// Only regular files of a bounded size are read, and none of them blocks;
// a font is usable only if its em is sane and it is whole.
TEST(FontFaceFromFile, RefusesWhatIsNoUsableFontWithAReason)
{
    const TemporaryFolder folder;
    const std::span<const std::byte> pixelFont = pixelFont12();
    std::ofstream(folder / "cut.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pixelFont.data()), 1200 * 1000);
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::ofstream(folder / "empty").flush();
    std::ofstream(folder / "huge").flush();
    std::filesystem::resize_file(folder / "huge", MaxFontFileBytes + 1);  // sparse: takes no room
    std::ofstream text(folder / "text");
    for (int line = 0; line < 100; ++line)
        text << "not a font\n";
    text.close();
    // A 12-pixel strike that states its size only as 12 points at 75 dpi
    // (12.5 pixels) and by its ascent and descent.
    std::ofstream(folder / "no-pixel-size.bdf")
        << "STARTFONT 2.1\nFONT -x-strike-medium-r-normal--12-120-75-75-c-60-iso10646-1\nSIZE 12 75 75\n"
           "FONTBOUNDINGBOX 6 12 0 -2\nSTARTPROPERTIES 2\nFONT_ASCENT 10\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 6 3 0 0\nBITMAP\nFC\n84\nFC\nENDCHAR\nENDFONT\n";
    EXPECT_EQ(FontFace::fromFile(folder / "no-pixel-size.bdf").size(), 12);

    const struct {
        std::filesystem::path path;
        std::string reason;
        FT_Long face = 0;
        int size = DefaultSize;
    } cases[] = {
        {"/nonexistent/font.ttf", "No such file or directory"},
        {"/dev/zero", "不是普通文件"},
        {folder / "fifo", "不是普通文件"},
        {"/", "不是普通文件"},
        {folder / "empty", "是空的"},
        {folder / "huge", "超过 64 MiB"},
        {folder / "text", "不是可用的字体文件（FreeType：未知的文件格式）"},
        {TestFonts / "no-head.otf", "em 为 0 个单位"},
        {folder / "cut.ttf", "表超出文件末尾"},
        {TestFonts / "strike-8.bdf", "字体没有轮廓，只有 8 像素的点阵，没有 12 像素的点阵"},
        {QUORVANE_FIXED_FONT, "字体没有轮廓，只有 12 像素的点阵，没有 16 像素的点阵", 0, 16},
        {folder / "no-pixel-size.bdf", "字体没有轮廓，只有 12 像素的点阵，没有 16 像素的点阵", 0, 16},
        {TestFonts / "pair.ttc", "字体文件里有 2 个字体（编号 0 到 1），没有编号 2 的字体", 2},
        {TestFonts / "pair.ttc", "没有编号 -1 的字体", -1},
    };
    for (const auto& [path, reason, face, size] : cases) {
        const std::string message = refusalOf(path, face, size);
        EXPECT_NE(message.find(reason), std::string::npos) << path << ":" << face << ": " << message;
    }
}

// A glyph that fails to load is a fault of the font, whether its cells are
// measured or the text is drawn, not a blank.
TEST(FontFaceDrawing, AGlyphThatFailsToLoadIsAnError)
{
    const FontFace font = FontFace::fromFile(TestFonts / "broken-glyph.ttf");
    Raster raster(font.size());
    EXPECT_NO_THROW(Draw(raster, font, U"AC"));
    EXPECT_THROW(Draw(raster, font, U"AB"), FontFailure);

    GlyphCellCache cache(font);
    DotGrid grid;
    std::u32string missing;
    EXPECT_TRUE(FillFromGlyphCells(cache, U"AC", grid, missing));
    EXPECT_THROW(FillFromGlyphCells(cache, U"AB", grid, missing), FontFailure);
}

// Each font of a collection opens by its number, its tables checked where
// that font's directory puts them.
TEST(FontFaceFromFile, OpensTheFontOfACollectionAskedFor)
{
    EXPECT_EQ(FontFace::fromFile(TestFonts / "pair.ttc").familyName(), "Quorvane Pair");
    EXPECT_EQ(FontFace::fromFile(TestFonts / "pair.ttc", DefaultSize, 1).familyName(), "Quorvane Wide ASCII");
    // A full em wide in the second font, 4 font pixels in the first.
    EXPECT_EQ(drawnGrid(FontFace::fromFile(TestFonts / "pair.ttc", DefaultSize, 1), U"A").at(5, 10), 1);
    EXPECT_EQ(drawnGrid(FontFace::fromFile(TestFonts / "pair.ttc"), U"A").at(5, 10), 0);
}

// fromFile draws from a copy of its own, which nothing done to the file
// can reach: the file is not mapped.
TEST(FontFaceFromFile, DrawsFromACopyOfTheFile)
{
    const TemporaryFolder folder;
    const std::filesystem::path path = folder / "other.ttf";
    std::filesystem::copy_file(QUORVANE_OTHER_FONT, path);
    const FontFace font = FontFace::fromFile(path);
    EXPECT_FALSE(mappedFrom(path, font.face()->stream->base));
}

}  // namespace
}  // namespace quorvane
