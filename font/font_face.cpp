#include "font/font_face.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// A failed system call as a font error: what failed and the system's reason.
FontError systemFailure(const char* what, const std::string& path)
{
    const int error = errno;  // before anything else can change it
    return FontError(what + path + "：" + std::strerror(error));
}

// Closes a file descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

FontFace::FontFace(Mapping mapping, std::span<const std::byte> bytes)
    : mapping_(std::move(mapping))
{
    FT_Library library = nullptr;
    if (FT_Error error = FT_Init_FreeType(&library))
        throw FontError(freetypeFailure("无法初始化字体引擎", error));
    library_.reset(library);

    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                            static_cast<FT_Long>(bytes.size()), 0, &face))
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
        mapping_ = std::move(other.mapping_);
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
    return FontFace(Mapping(), bytes);
}

void FontFace::Unmapper::operator()(const std::byte* address) const
{
    ::munmap(const_cast<std::byte*>(address), size);
}

FontFace FontFace::fromFile(const std::filesystem::path& path)
{
    const std::string name = path.string();
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        throw systemFailure("无法打开字体文件 ", name);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw systemFailure("无法读取字体文件 ", name);
    if (!S_ISREG(status.st_mode))
        throw FontError("字体文件 " + name + " 不是普通文件");
    if (status.st_size == 0)
        throw FontError("字体文件 " + name + " 是空的");
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size > MaxFontFileBytes)
        throw FontError("字体文件 " + name + " 超过 " + std::to_string(MaxFontFileBytes >> 20) + " MiB，不是可用的字体");

    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address == MAP_FAILED)
        throw systemFailure("无法读取字体文件 ", name);
    Mapping mapping(static_cast<const std::byte*>(address), Unmapper{size});
    const std::span<const std::byte> bytes(mapping.get(), size);
    return FontFace(std::move(mapping), bytes);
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
