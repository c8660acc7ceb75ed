#include "font/embedded_font.h"

extern "C" const std::byte quorvane_font_begin[];
extern "C" const std::byte quorvane_font_end[];

namespace quorvane {

std::span<const std::byte> embeddedFont()
{
    return {quorvane_font_begin, quorvane_font_end};
}

}  // namespace quorvane
