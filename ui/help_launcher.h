// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace quorvane {

// Opens the help page with the desktop's launcher, xdg-open (Debian package
// xdg-utils), and tells when that fails: the page is not there (a program
// copied on its own leaves it behind), there is no launcher, or the
// launcher ends with a failure, as xdg-open does with status 3 or 4 when
// nothing can open the page (saying why on standard error only, where a
// window's user never looks).
class HelpLauncher : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~HelpLauncher() override;

    void open(const QUrl& address);

signals:
    // A local page that is not there; it is not handed to the launcher.
    void pageMissing();
    // Why the page could not be opened, in a few words.
    void failed(const QString& reason);
};

}  // namespace quorvane
