// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane::cli {

// A read of standard input or a write of standard output failed after the
// run began. The message names what failed and the system's reason, e.g.
// "写入标准输出失败：No space left on device".
class IoFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws IoFailure for the action, with the reason errno gives.
[[noreturn]] void throwIoFailure(std::string_view action);

}  // namespace quorvane::cli
