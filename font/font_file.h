// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "font/font_error.h"
#include "font/internal.h"

namespace quorvane {

// The largest font file opened: far above either pixel font, yet a bound.
inline constexpr std::size_t MaxFontFileBytes = std::size_t{64} << 20;

// The bytes of a font file in memory, given back when the object goes. Only
// a regular, non-empty file of at most MaxFontFileBytes is taken, and
// opening it never blocks; anything else throws FontFailure with the reason,
// naming the file.
class FontFileBytes {
public:
    // No bytes.
    FontFileBytes() = default;
    // The file mapped read-only, pages read as they are used: for a file
    // that others map anyway. A file cut short meanwhile ends the program
    // with SIGBUS. `kind` names the file in the messages: the program's
    // other data files are mapped as its fonts are.
    static FontFileBytes map(const std::string& name, const std::string& kind = "字体文件");
    // The file read whole into memory of the process's own: another program
    // rewriting the file meanwhile changes nothing.
    static FontFileBytes read(const std::string& name);

    std::span<const std::byte> bytes() const { return {memory_.get(), memory_.get_deleter().size}; }

private:
    // Value-initialised, as a pointer without bytes has it: size 0.
    struct Unmapper {
        std::size_t size;
        void operator()(const std::byte* address) const;
    };

    FontFileBytes(const void* address, std::size_t size);

    std::unique_ptr<const std::byte, Unmapper> memory_;
};

}  // namespace quorvane
