#pragma once

#include <cstddef>
#include <span>

// Internal to the library: programs include generation/quorvane.h.
#ifndef QUORVANE_INTERNALS
#error "an internal header of the Quorvane library: include generation/quorvane.h instead"
#endif

namespace quorvane {

// The bytes of the pixel font of this size (12 or 16 font pixels an em)
// built into the program: a complete TrueType file.
std::span<const std::byte> embeddedFont(int size);

}  // namespace quorvane
