#pragma once

#include <filesystem>

#include "font/font_file.h"

// Internal to the library: programs include generation/quorvane.h.
#ifndef QUORVANE_INTERNALS
#error "an internal header of the Quorvane library: include generation/quorvane.h instead"
#endif

namespace quorvane {

// A font installed with the programs, mapped read-only: `path` is taken from
// the folder of the running program (unless it is absolute), so that an
// installation may be moved as a whole, and the build tree, which has an
// installation's layout, works as one. Throws FontError naming the file
// when it is missing or no file a font can be.
FontFileBytes mapInstalledFont(const std::filesystem::path& path);

}  // namespace quorvane
