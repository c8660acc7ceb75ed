// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>

namespace quorvane {

// A font that cannot be used for drawing: unreadable, not a font, a font
// without outlines, with an em or metrics no drawing can use, cut short, or
// with a glyph that does not load. The message is meant for the user. The
// library hands it to its callers as the FontError of its public header,
// which this layer below it does not see.
class FontFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quorvane
