/*
 * Returns uncopied font bytes as the span between a pair of begin and end symbols.
 */
#include "font/embedded_font.h"

extern "C" const std::byte quorvane_font12_begin[];
extern "C" const std::byte quorvane_font12_end[];
extern "C" const std::byte quorvane_font16_begin[];
extern "C" const std::byte quorvane_font16_end[];

namespace quorvane {

std::span<const std::byte> embeddedFont(int size)
{
    if (size == 16)
        return {quorvane_font16_begin, quorvane_font16_end};
    // Sizes other than 16, even 0, land here.
    return {quorvane_font12_begin, quorvane_font12_end};
}

}  // namespace quorvane
