// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "generation/internal.h"
#include "generation/quorvane.h"

namespace quorvane {

// A sink that keeps its bytes in a string, which text and terminal art are
// then composed into directly: they would otherwise be gathered in a buffer
// of the writer's own and copied over. For callers that keep the art in
// memory anyway (renderText, the command's batches), where that copy would
// be a good part of the work.
class AppendingSink : public ByteSink {
public:
    // The string the art goes on, asked for before each block: a sink may
    // give another for each document.
    virtual std::string& appendTarget() = 0;
    void write(std::string_view bytes) final { appendTarget() += bytes; }

protected:
    ~AppendingSink() = default;
};

}  // namespace quorvane
