// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

#include "font/font_file.h"
#include "font/internal.h"

namespace quorvane {

// A data file installed with the programs (a pixel font, a glyph cell
// table), mapped read-only: `path` is taken from the folder of the running
// program (unless it is absolute), so that an installation may be moved as
// a whole, and the build tree, which has an installation's layout, works as
// one. Throws FontFailure naming the file when it is missing or unreadable,
// and saying that the installation may be incomplete; `what` names the data
// ("点阵字体") and `kind` the file ("字体文件").
FontFileBytes mapInstalledFile(const std::filesystem::path& path, const std::string& what, const std::string& kind);

// A pixel font installed with the programs, as mapInstalledFile maps it.
inline FontFileBytes mapInstalledFont(const std::filesystem::path& path)
{
    return mapInstalledFile(path, "点阵字体", "字体文件");
}

}  // namespace quorvane
