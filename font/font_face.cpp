// SPDX-License-Identifier: GPL-2.0-or-later
#include "font/font_face.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include FT_ADVANCES_H
#include FT_BDF_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "font/pixel_fonts.h"

namespace quorvane {

namespace {

// FreeType's own error strings are left out of most builds (Debian's
// among them), so the errors a broken or unusual font file gives are named
// here, in the words of the messages they end up in.
constexpr std::pair<FT_Error, const char*> FreetypeReasons[] = {
    {FT_Err_Cannot_Open_Resource, "无法打开文件"},
    {FT_Err_Unknown_File_Format, "未知的文件格式"},
    {FT_Err_Invalid_File_Format, "无效的文件格式"},
    {FT_Err_Invalid_Version, "不支持的版本"},
    {FT_Err_Unimplemented_Feature, "不支持的功能"},
    {FT_Err_Invalid_Table, "无效的字体表"},
    {FT_Err_Invalid_Offset, "无效的偏移量"},
    {FT_Err_Array_Too_Large, "数组过大"},
    {FT_Err_Invalid_Glyph_Index, "无效的字形编号"},
    {FT_Err_Invalid_Glyph_Format, "无效的字形格式"},
    {FT_Err_Cannot_Render_Glyph, "无法绘制字形"},
    {FT_Err_Invalid_Outline, "无效的轮廓"},
    {FT_Err_Invalid_Composite, "无效的组合字形"},
    {FT_Err_Invalid_Pixel_Size, "无效的像素大小"},
    {FT_Err_Out_Of_Memory, "内存不足"},
    {FT_Err_Invalid_Stream_Seek, "文件太短或已截断"},
    {FT_Err_Invalid_Stream_Skip, "文件太短或已截断"},
    {FT_Err_Invalid_Stream_Read, "文件太短或已截断"},
    {FT_Err_Invalid_Stream_Operation, "文件太短或已截断"},
    {FT_Err_Invalid_Frame_Operation, "文件太短或已截断"},
    {FT_Err_Invalid_Frame_Read, "文件太短或已截断"},
    {FT_Err_Table_Missing, "缺少必需的字体表"},
    {FT_Err_Horiz_Header_Missing, "缺少水平标头表（hhea）"},
    {FT_Err_Locations_Missing, "缺少字形位置表（loca）"},
    {FT_Err_Name_Table_Missing, "缺少名称表（name）"},
    {FT_Err_CMap_Table_Missing, "缺少字符映射表（cmap）"},
    {FT_Err_Hmtx_Table_Missing, "缺少水平度量表（hmtx）"},
    {FT_Err_Post_Table_Missing, "缺少 PostScript 表（post）"},
    {FT_Err_Invalid_Horiz_Metrics, "无效的水平度量"},
    {FT_Err_Invalid_CharMap_Format, "无效的字符映射格式"},
    {FT_Err_Invalid_PPem, "无效的像素大小"},
    {FT_Err_Syntax_Error, "语法错误"},
    {FT_Err_Stack_Underflow, "栈下溢"},
    {FT_Err_Stack_Overflow, "栈溢出"},
    {FT_Err_Glyph_Too_Big, "字形过大"},
    {FT_Err_Raster_Overflow, "光栅化溢出"},
};

std::string freetypeReason(FT_Error error)
{
    for (const auto& [code, reason] : FreetypeReasons)
        if (code == error)
            return reason;
    const char* reason = FT_Error_String(error);
    return reason ? reason : "错误代码 " + std::to_string(error);
}

std::string freetypeFailure(const char* what, FT_Error error)
{
    return std::string(what) + "（FreeType：" + freetypeReason(error) + "）";
}

std::uint32_t bigEndian(std::span<const std::byte> bytes, std::size_t offset, std::size_t length)
{
    if (offset > bytes.size() || length > bytes.size() - offset)
        throw FontFailure("字体文件不完整：表目录超出文件末尾");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[offset + i]);
    return value;
}

// The tables an OpenType or TrueType font (or the face of a collection
// opened) lists must lie inside its bytes: FreeType skips a table that
// runs past the end, and a font cut short would open and then draw nothing.
// Other formats are left to FreeType.
void checkTablesInside(std::span<const std::byte> bytes, FT_Long index)
{
    constexpr std::uint32_t Collection = 0x74746366;  // "ttcf"
    constexpr std::uint32_t SfntVersions[] = {0x00010000, 0x4F54544F /* OTTO */, 0x74727565 /* true */};
    std::size_t directory = 0;
    if (bytes.size() >= 4 && bigEndian(bytes, 0, 4) == Collection)
        directory = bigEndian(bytes, 12 + 4 * static_cast<std::size_t>(index), 4);
    if (std::find(std::begin(SfntVersions), std::end(SfntVersions), bigEndian(bytes, directory, 4)) ==
        std::end(SfntVersions))
        return;
    const std::uint32_t tables = bigEndian(bytes, directory + 4, 2);
    for (std::uint32_t table = 0; table < tables; ++table) {
        const std::size_t record = directory + 12 + 16 * std::size_t{table};
        const std::uint64_t offset = bigEndian(bytes, record + 8, 4);
        const std::uint64_t length = bigEndian(bytes, record + 12, 4);
        if (offset + length > bytes.size()) {
            std::string tag;
            for (std::size_t i = 0; i < 4; ++i)
                tag += static_cast<char>(bytes[record + i]);
            throw FontFailure("字体文件不完整：“" + tag + "”表超出文件末尾");
        }
    }
}

// The pixel size of a strike. A BDF or PCF font that does not state its
// PIXEL_SIZE is given one from its point size and resolution (12 points at
// 75 dpi make 12.5 pixels, rounded to 13); its line, ascent and descent, is
// then the size its glyphs were drawn for.
int strikePixels(FT_Face face, int strike)
{
    const char* format = FT_Get_Font_Format(face);
    const bool bitmapFormat = format && (std::string_view(format) == "BDF" || std::string_view(format) == "PCF");
    BDF_PropertyRec pixelSize;
    if (bitmapFormat && FT_Get_BDF_Property(face, "PIXEL_SIZE", &pixelSize) != 0)
        return face->available_sizes[strike].height;
    return static_cast<int>((face->available_sizes[strike].y_ppem + 32) / 64);
}

// The strike of the face whose pixel size is the one asked for; -1 if none.
int strikeOfSize(FT_Face face, int pixels)
{
    for (int strike = 0; strike < face->num_fixed_sizes; ++strike)
        if (strikePixels(face, strike) == pixels)
            return strike;
    return -1;
}

// A font without outlines and without a strike of the size the art needs,
// refused naming the strikes it has.
std::string missingStrike(FT_Face face, int pixels)
{
    if (face->num_fixed_sizes <= 0)
        return "字体既没有轮廓，也没有点阵";
    std::string sizes;
    for (int strike = 0; strike < face->num_fixed_sizes; ++strike)
        sizes += (strike ? "、" : "") + std::to_string(strikePixels(face, strike));
    return "字体没有轮廓，只有 " + sizes + " 像素的点阵，没有 " + std::to_string(pixels) + " 像素的点阵";
}

std::string faceOutOfRange(FT_Long index, FT_Long faces)
{
    return "字体文件里有 " + std::to_string(faces) + " 个字体（编号 0 到 " + std::to_string(faces - 1) +
           "），没有编号 " + std::to_string(index) + " 的字体";
}

struct VerticalMetrics {
    FT_Long ascent, descent;  // in font units, both up from the baseline's two sides
};

// The ascent and descent that bound a font's glyphs: its Windows metrics,
// which the pixel fonts set to their em, unless the font asks for its
// typographic ones (USE_TYPO_METRICS) or its Windows ones span more than an
// em, as those of fonts with accented capitals and deep descenders do. A
// font without an OS/2 table (Type 1, say) has FreeType's.
VerticalMetrics verticalMetrics(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF)
        return {face->ascender, -face->descender};
    constexpr FT_UShort UseTypoMetrics = 1 << 7;
    const VerticalMetrics windows{os2->usWinAscent, os2->usWinDescent};
    const VerticalMetrics typographic{os2->sTypoAscender, -os2->sTypoDescender};
    const bool typographicUsable = typographic.ascent > 0 && typographic.ascent + typographic.descent > 0;
    const bool windowsTooTall = windows.ascent + windows.descent > face->units_per_EM;
    return typographicUsable && ((os2->fsSelection & UseTypoMetrics) || windowsTooTall) ? typographic : windows;
}

// The font units from the cell's top down to the baseline: the ascent, or,
// for a line taller than the em, the share of the em that the ascent has of
// the line, so that the line is scaled into the cell's rows, the baseline
// dividing them as it divides the line.
FT_Long placedAscent(FT_Face face)
{
    const auto [ascent, descent] = verticalMetrics(face);
    const FT_Long em = face->units_per_EM;
    return ascent + descent > em ? FT_MulDiv(em, ascent, ascent + descent) : ascent;
}


}  // namespace

FontFace::FontFace(FontFileBytes file, std::span<const std::byte> bytes, int size, FT_Long index)
    : size_(size), file_(std::move(file)), bytes_(bytes), index_(index)
{
    FT_Library library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&library))
        throw FontFailure(freetypeFailure("无法初始化字体引擎", error));
    library_.reset(library);
    openFace(bytes, index);

    if (const int strike = strikeOfSize(face(), size_); strike >= 0)
        selectStrike(strike);
    else if (FT_IS_SCALABLE(face()) && face()->units_per_EM == PixelUnits * size_)
        scaleOutlines();
    else if (FT_IS_SCALABLE(face()))
        fitOutlinesToGrid();
    else
        throw FontFailure(missingStrike(face(), size_));
    checkTablesInside(bytes, index);
    // Two glyphs, not all: a one-shot run should read little of the font,
    // and each glyph far from the others makes the kernel map in more of it.
    for (FT_Long glyph : {FT_Long{0}, face()->num_glyphs - 1})
        loadGlyph(static_cast<FT_UInt>(glyph));
}

// A face past the end of a collection is refused naming the faces there are.
void FontFace::openFace(std::span<const std::byte> bytes, FT_Long index)
{
    const auto open = [&](FT_Long faceIndex) {
        FT_Face face = nullptr;
        if (FT_Error error = FT_New_Memory_Face(library_.get(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                                static_cast<FT_Long>(bytes.size()), faceIndex, &face))
            throw FontFailure(freetypeFailure("不是可用的字体文件", error));
        face_.reset(face);
    };
    open(index == 0 ? 0 : -1);  // -1 only counts the faces
    if (index != 0) {
        const FT_Long faces = face()->num_faces;
        if (index < 0 || index >= faces)
            throw FontFailure(faceOutOfRange(index, faces));
        open(index);
    }
    if (face()->num_glyphs <= 0)
        throw FontFailure("字体没有字形");
}

// One font pixel to one pixel of the strike, the baseline as far above the
// cell's bottom as the strike descends, but no more than the built-in
// fonts' two rows: a strike's line is often taller than its em (WenQuanYi's
// 12-pixel strike has a 15-pixel line), and its glyphs keep to the em's
// rows as the built-in fonts do, which are made from such strikes.
void FontFace::selectStrike(int strike)
{
    if (FT_Error error = FT_Select_Size(face(), strike))
        throw FontFailure(freetypeFailure("无法选用字体的点阵", error));
    constexpr FT_Pos MaxDescentRows = 2;
    const FT_Pos descent = std::clamp<FT_Pos>((-face()->size->metrics.descender + 32) / 64, 0, MaxDescentRows);
    strikeAscent_ = size_ - static_cast<int>(descent);
}

// The drawing divides by the em and scales by it (FreeType gives a CFF font
// without a head table an em of 0).
void FontFace::scaleOutlines()
{
    FT_Face face = this->face();
    if (face->units_per_EM < MinUnitsPerEm || face->units_per_EM > MaxUnitsPerEm)
        throw FontFailure("字体的 em 为 " + std::to_string(face->units_per_EM) + " 个单位，不在 " +
                        std::to_string(MinUnitsPerEm) + " 到 " + std::to_string(MaxUnitsPerEm) + " 之间");
    if (FT_Error error = FT_Set_Pixel_Sizes(face, 0, emPixels()))
        throw FontFailure(freetypeFailure("无法设置字体大小", error));
    if (face->size->metrics.x_scale <= 0 || face->size->metrics.y_scale <= 0)
        throw FontFailure("无法按 " + std::to_string(emPixels()) + " 像素缩放字体");
}

// The baseline as far below the cell's top as the font's ascent puts it
// (see baselineFromTop), rounded to a whole font pixel.
void FontFace::fitOutlinesToGrid()
{
    scaleOutlines();
    if (FT_Error error = FT_Set_Pixel_Sizes(face(), 0, static_cast<FT_UInt>(size_)))
        throw FontFailure(freetypeFailure("无法设置字体大小", error));
    const FT_Long em = face()->units_per_EM;
    strikeAscent_ = static_cast<int>((placedAscent(face()) * size_ + em / 2) / em);
    rendersOutlines_ = true;
}

// Member by member, the library would be replaced first, and freeing a
// FreeType library frees its faces: the old face has to go before it.
FontFace& FontFace::operator=(FontFace&& other) noexcept
{
    if (this != &other) {
        face_.reset();
        library_ = std::move(other.library_);
        file_ = std::move(other.file_);
        face_ = std::move(other.face_);
        size_ = other.size_;
        bytes_ = other.bytes_;
        index_ = other.index_;
        strikeAscent_ = other.strikeAscent_;
        rendersOutlines_ = other.rendersOutlines_;
    }
    return *this;
}

// The carried font always opens (the font test sees to it); an installed
// one may have been damaged since.
FontFace FontFace::builtIn(int size, PixelStyle style)
{
    const std::span<const std::byte> bytes = pixelFont(size, style);
    try {
        return fromMemory(bytes, size);
    } catch (const FontFailure& error) {
        throw FontFailure(std::string("程序的点阵字体无法使用：") + error.what());
    }
}

FontFace FontFace::sibling() const
{
    return fromMemory(bytes_, size_, index_);
}

FontFace FontFace::fromMemory(std::span<const std::byte> bytes, int size, FT_Long index)
{
    return FontFace(FontFileBytes(), bytes, size, index);
}

FontFace FontFace::fromFile(const std::filesystem::path& path, int artSize, FT_Long index)
{
    return holding(FontFileBytes::read(path.string()), path.string(), artSize, index);
}

// A file's font that cannot be used is named in the message: the user may
// have given several, or a wrong one by mistake.
FontFace FontFace::holding(FontFileBytes file, const std::string& path, int size, FT_Long index)
{
    const std::span<const std::byte> bytes = file.bytes();
    try {
        return FontFace(std::move(file), bytes, size, index);
    } catch (const FontFailure& error) {
        throw FontFailure("字体文件 " + path + "：" + error.what());
    }
}

void FontFace::loadGlyph(FT_UInt glyph) const
{
    // As bitmaps: monochrome and hinted, so that a glyph a strike lacks is
    // drawn from its outline at the strike's size in whole pixels, as every
    // glyph of an outline font drawn on the grid is.
    // An outline drawn at the rows' size is rendered by renderIntoRows, once
    // it is placed.
    const FT_Int32 flags = rendersOutlines_ ? FT_LOAD_TARGET_MONO
                           : drawsBitmaps() ? FT_LOAD_RENDER | FT_LOAD_TARGET_MONO
                                            : FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    const auto failed = [&](FT_Error error) {
        return FontFailure(freetypeFailure(("字体的第 " + std::to_string(glyph) + " 个字形无法载入").c_str(), error));
    };
    if (FT_Error error = FT_Load_Glyph(face(), glyph, flags))
        throw failed(error);
    if (rendersOutlines_)
        if (FT_Error error = renderIntoRows())
            throw failed(error);
}

// A glyph taller than the cell's rows (a letter with a descender in a font
// whose ideographs fill the em) is made as small as to fit them before it
// is rendered; the drawing moves it inside them.
FT_Error FontFace::renderIntoRows() const
{
    const FT_GlyphSlot slot = face()->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const FT_Pos rows = 64 * FT_Pos{size_};
        if (box.yMax - box.yMin > rows) {
            const FT_Fixed scale = FT_DivFix(rows, box.yMax - box.yMin);
            FT_Matrix shrink{scale, 0, 0, scale};
            FT_Outline_Transform(&slot->outline, &shrink);
        }
    }
    return FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
}

std::string FontFace::familyName() const
{
    return face()->family_name ? face()->family_name : "";
}


FT_Pos FontFace::baselineFromTop() const
{
    if (drawsBitmaps())
        return FT_Pos{64} * RasterPixelsPerFontPixel * strikeAscent_;
    return FT_MulFix(placedAscent(face()), face()->size->metrics.y_scale);
}

FT_Long FontFace::advanceUnits(FT_UInt glyph) const
{
    FT_Fixed advance = 0;
    if (!drawsBitmaps())
        return FT_Get_Advance(face(), glyph, FT_LOAD_NO_SCALE, &advance) == 0 ? advance : 0;
    // A strike's advances are in 16.16 pixels.
    if (FT_Get_Advance(face(), glyph, FT_LOAD_TARGET_MONO, &advance) != 0)
        return 0;
    return (advance + 0x8000) >> 16;
}

FT_Long FontFace::unitsPerEm() const
{
    return drawsBitmaps() ? size_ : face()->units_per_EM;
}

FT_Pos FontFace::unitsToPixels(FT_Long units) const
{
    return FT_MulDiv(units, emPixels() * 64, unitsPerEm());
}

}  // namespace quorvane
