// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// The clipboard of the user's desktop, or of their terminal: a program that
// fills it (wl-copy under Wayland, xclip or xsel under X), else the
// terminal's own escape for it (OSC 52), which many terminals take, over
// SSH as well.
class Clipboard {
public:
    // The first way that is there; nothing, with the reason in `problem`,
    // when there is none.
    static std::optional<Clipboard> find(std::string& problem);

    // Puts the text on the clipboard; throws IoFailure when it cannot.
    void copy(std::string_view text) const;

private:
    explicit Clipboard(std::vector<std::string> command) : command_(std::move(command)) {}
    void runCommand(std::string_view text) const;
    void tellTerminal(std::string_view text) const;

    std::vector<std::string> command_;  // empty: the terminal's escape
};

}  // namespace quorvane::cli
