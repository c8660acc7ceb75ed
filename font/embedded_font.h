#pragma once

#include <cstddef>
#include <span>

namespace quorvane {

// The bytes of the pixel font built into the program: a complete TrueType file.
std::span<const std::byte> embeddedFont();

}  // namespace quorvane
