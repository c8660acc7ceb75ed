// SPDX-License-Identifier: GPL-2.0-or-later
#include "font/installed_font.h"

#include <string>
#include <system_error>

namespace quorvane {

namespace {

std::filesystem::path programFolder()
{
    std::error_code error;
    // The link names the running executable, whatever the working directory is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw FontFailure("找不到程序所在的文件夹（/proc/self/exe：" + error.message() + "），无法打开程序的数据文件");
    return program.parent_path();
}

}  // namespace

FontFileBytes mapInstalledFile(const std::filesystem::path& path, const std::string& what, const std::string& kind)
{
    // From /opt/q/bin, ../share/a.ttf becomes /opt/q/share/a.ttf; this works on the text alone and
    // resolves no symbolic links.
    const std::filesystem::path file = path.is_absolute() ? path : (programFolder() / path).lexically_normal();
    // A failure in programFolder() is thrown before this try, so it keeps its own message.
    try {
        return FontFileBytes::map(file.string(), kind);
    } catch (const FontFailure& error) {
        throw FontFailure("程序的" + what + "无法使用，安装可能不完整：" + error.what());
    }
}

}  // namespace quorvane
