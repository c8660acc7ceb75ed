// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace quorvane {

// The address the Help command opens. A setting with a scheme (https://…,
// file://…) is a full address; a path is a local page, a relative one taken
// from `programFolder`, so that the page installed beside the program is
// found wherever the program was installed.
QUrl resolveHelpAddress(const QString& setting, const QString& programFolder);

}  // namespace quorvane
