// SPDX-License-Identifier: GPL-2.0-or-later
#include <png.h>

#include <csetjmp>
#include <exception>
#include <utility>
#include <vector>

#include "generation/writers.h"

namespace quorvane {

constexpr const char* LibpngOutOfMemory = "无法写出 PNG 图片：libpng 内存不足";

// Whether libpng's calls ran without an error: libpng reports one by jumping
// back to the setjmp here. Nothing in this function unwinds or is unwound:
// a setjmp and a C++ exception cannot share a function (WebAssembly's
// exceptions refuse to compile it), so the caller throws.
template <typename Calls>
[[gnu::noinline]] bool ranInLibpng(png_structp png, const Calls& calls)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    calls();
    return true;
}

// The libpng write structures and one row of pixels. Each call into libpng
// below turns its error into an exception once it is outside libpng.
class PngWriter::Encoder {
public:
    Encoder(ByteSink& sink, const PictureSize& size, const PictureStyle& style)
        : sink_(sink), style_(style), width_(size.columns * style.cellPixels), pixels_(3 * width_)
    {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &Encoder::onError, &Encoder::onWarning);
        if (!png_)
            throw PictureEncodingError(LibpngOutOfMemory);
        info_ = png_create_info_struct(png_);
        if (!info_) {
            png_destroy_write_struct(&png_, nullptr);
            throw PictureEncodingError(LibpngOutOfMemory);
        }
        const auto rows = static_cast<png_uint_32>(size.rows * style.cellPixels);
        const bool started = ranInLibpng(png_, [&] {
            // The default limits stop at a million rows; a long vertical
            // text goes past that well within PNG's own 31 bits.
            png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
            png_set_write_fn(png_, this, &Encoder::onWrite, nullptr);
            png_set_IHDR(png_, info_, width_, rows, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png_, info_);
        });
        if (!started) {
            png_destroy_write_struct(&png_, &info_);  // the destructor does not run for a constructor that throws
            fail();
        }
    }

    ~Encoder() { png_destroy_write_struct(&png_, &info_); }

    // Writes one row of cells, each `cellPixels` pixels high; the picture's
    // columns past the row's are paper.
    void writeCellRow(const CellBlock& block, int row)
    {
        std::size_t x = 0;
        for (int column = 0; column < block.columns; ++column)
            x = paint(x, block.inked(row, column) ? style_.ink : style_.paper);
        while (x < pixels_.size())
            x = paint(x, style_.paper);
        const bool written = ranInLibpng(png_, [&] {
            for (int line = 0; line < style_.cellPixels; ++line)
                png_write_row(png_, pixels_.data());
        });
        if (!written)
            fail();
    }

    void end()
    {
        if (!ranInLibpng(png_, [&] { png_write_end(png_, nullptr); }))
            fail();
    }

private:
    // Paints one cell's width of pixels from x on; gives the x after it.
    std::size_t paint(std::size_t x, const Rgb& colour)
    {
        for (int i = 0; i < style_.cellPixels; ++i) {
            pixels_[x++] = colour.red;
            pixels_[x++] = colour.green;
            pixels_[x++] = colour.blue;
        }
        return x;
    }

    // A failure of the sink is rethrown as it was; any other is libpng's.
    [[noreturn]] void fail()
    {
        if (sinkFailure_)
            std::rethrow_exception(std::exchange(sinkFailure_, nullptr));
        throw PictureEncodingError("无法写出 PNG 图片：libpng " + error_);
    }

    static void onError(png_structp png, png_const_charp message)
    {
        static_cast<Encoder*>(png_get_error_ptr(png))->error_ = message;
        png_longjmp(png, 1);
    }

    static void onWarning(png_structp, png_const_charp) {}

    // An exception must not unwind through libpng's C frames: the sink's is
    // kept, libpng is left through its own error path, and fail() rethrows
    // it once libpng has returned.
    static void onWrite(png_structp png, png_bytep bytes, png_size_t size)
    {
        auto* encoder = static_cast<Encoder*>(png_get_io_ptr(png));
        try {
            encoder->sink_.write({reinterpret_cast<const char*>(bytes), size});
        } catch (...) {
            encoder->sinkFailure_ = std::current_exception();
        }
        if (encoder->sinkFailure_)
            png_error(png, "the picture's bytes could not be written");
    }

    ByteSink& sink_;
    PictureStyle style_;
    int width_;
    std::vector<png_byte> pixels_;
    std::string error_;
    std::exception_ptr sinkFailure_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

PngWriter::PngWriter(ByteSink& sink, const PictureSize& size, const PictureStyle& style)
    : encoder_(std::make_unique<Encoder>(sink, size, style))
{
}

PngWriter::~PngWriter() = default;

void PngWriter::writeBlock(const CellBlock& block)
{
    for (int row = 0; row < block.rows; ++row)
        encoder_->writeCellRow(block, row);
}

void PngWriter::writeGap()
{
    encoder_->writeCellRow(CellBlock{}, 0);  // no cells: a row of paper
}

void PngWriter::finish()
{
    encoder_->end();
}

}  // namespace quorvane
