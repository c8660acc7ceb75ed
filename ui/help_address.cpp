// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/help_address.h"

#include <QDir>

namespace quorvane {

QUrl resolveHelpAddress(const QString& setting, const QString& programFolder)
{
    const QUrl address(setting);
    if (!address.isRelative())  // has a scheme: https://…, file://…
        return address;
    // filePath() leaves an absolute path as it is.
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(programFolder).filePath(setting)));
}

}  // namespace quorvane
