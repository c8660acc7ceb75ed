// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

namespace quorvane {

// The window's client area. Screen readers are offered the controls of it
// that can be seen: the hidden ones (the raster's group and the template
// of the rendering font) are no part of what the user works with.
class ClientArea : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// Makes Qt's accessibility tell screen readers what the window's captions
// say: a combo box given an accessible name is named by it (Qt on Linux
// names a combo box by its current text), and the client area lists only
// the controls that are shown. Idempotent.
void installAccessibleNames();

}  // namespace quorvane
