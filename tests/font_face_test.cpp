// Opening fonts: what is refused and why, and who owns what.
#include <gtest/gtest.h>

#include <utility>

#include "font/font_face.h"
#include "generation/raster.h"

namespace quorvane {
namespace {

DotGrid drawnGrid(const FontFace& font, std::u32string_view text)
{
    Raster raster;
    DotGrid grid;
    Draw(raster, font, text);
    Sample(raster, grid);
    return grid;
}

// Replacing or swapping faces must release each face before the FreeType
// library it belongs to; the sanitizer pass reports any use after free.
TEST(FontFaceOwnership, AssignmentAndSwapKeepEachFaceWithItsLibrary)
{
    const DotGrid pixelA = drawnGrid(FontFace::embedded(), U"A");
    const DotGrid otherA = drawnGrid(FontFace::fromFile(QUORVANE_OTHER_FONT), U"A");
    ASSERT_NE(pixelA.cells, otherA.cells);

    FontFace a = FontFace::embedded();
    a = FontFace::fromFile(QUORVANE_OTHER_FONT);
    EXPECT_EQ(a.familyName(), "DejaVu Sans");
    EXPECT_EQ(drawnGrid(a, U"A").cells, otherA.cells);

    FontFace b = FontFace::embedded();
    std::swap(a, b);
    EXPECT_EQ(drawnGrid(a, U"A").cells, pixelA.cells);
    EXPECT_EQ(drawnGrid(b, U"A").cells, otherA.cells);

    a = std::move(b);
    EXPECT_EQ(drawnGrid(a, U"A").cells, otherA.cells);
    auto& self = a;
    a = std::move(self);
    EXPECT_EQ(drawnGrid(a, U"A").cells, otherA.cells);
}

}  // namespace
}  // namespace quorvane
