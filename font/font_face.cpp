#include "font/font_face.h"

#include <cstdio>

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "font/embedded_font.h"

namespace quorvane {

namespace {

std::string freetypeFailure(const char* what, FT_Error error)
{
    const char* reason = FT_Error_String(error);
    return std::string(what) + "（FreeType：" + (reason ? reason : std::to_string(error)) + "）";
}

}  // namespace

FontFace::FontFace(std::vector<std::byte> owned, std::span<const std::byte> bytes)
    : owned_(std::move(owned))
{
    FT_Library library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&library))
        throw FontError(freetypeFailure("无法初始化字体引擎", error));
    library_.reset(library);

    const std::span<const std::byte> data = owned_.empty() ? bytes : std::span<const std::byte>(owned_);
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                                            static_cast<FT_Long>(data.size()), 0, &face))
        throw FontError(freetypeFailure("不是可用的字体文件", error));
    face_.reset(face);

    if (!FT_IS_SCALABLE(face))
        throw FontError("字体没有轮廓，不能按 120 像素绘制");
    if (FT_Error error = FT_Set_Pixel_Sizes(face, 0, EmPixels))
        throw FontError(freetypeFailure("无法设置字体大小", error));
}

// Member by member, the library would be replaced first, and freeing a
// FreeType library frees its faces: the old face has to go before it.
FontFace& FontFace::operator=(FontFace&& other) noexcept
{
    if (this != &other) {
        face_.reset();
        library_ = std::move(other.library_);
        owned_ = std::move(other.owned_);
        face_ = std::move(other.face_);
    }
    return *this;
}

FontFace FontFace::embedded()
{
    return fromMemory(embeddedFont());
}

FontFace FontFace::fromMemory(std::span<const std::byte> bytes)
{
    return FontFace({}, bytes);
}

FontFace FontFace::fromFile(const std::filesystem::path& path)
{
    // A folder opens but cannot be read: fread fails and sets the error flag.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    std::vector<std::byte> bytes;
    if (file) {
        std::byte chunk[1 << 16];
        for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + read);
    }
    if (!file || std::ferror(file.get()) || bytes.empty())
        throw FontError("无法读取字体文件：" + path.string());
    return FontFace(std::move(bytes), {});
}

std::string FontFace::familyName() const
{
    return face()->family_name ? face()->family_name : "";
}

FT_Pos FontFace::baselineFromTop() const
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face(), FT_SFNT_OS2));
    const FT_Long ascent = os2 && os2->version != 0xFFFF ? os2->usWinAscent : face()->ascender;
    return FT_MulFix(ascent, face()->size->metrics.y_scale);
}

FT_Long FontFace::advanceUnits(FT_UInt glyph) const
{
    FT_Fixed advance = 0;
    return FT_Get_Advance(face(), glyph, FT_LOAD_NO_SCALE, &advance) == 0 ? advance : 0;
}

FT_Pos FontFace::unitsToPixels(FT_Long units) const
{
    return FT_MulDiv(units, EmPixels * 64, face()->units_per_EM);
}

}  // namespace quorvane
