// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QValidator>

namespace quorvane {

// What the input box keeps of a text pasted or typed into it. Text copied
// from a chat, a terminal or a web page brings line breaks and tabs, which
// are dropped so that its lines join, and invisible code points that
// Unicode marks default-ignorable (variation selectors such as the U+FE0F
// after ❤, zero-width spaces and joiners, the byte order mark), which no
// font draws and which are dropped too, before the text is measured. A
// combining mark stays: it is a character like any other.
class PastedTextFilter : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

}  // namespace quorvane
