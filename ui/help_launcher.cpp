// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/help_launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace quorvane {

void HelpLauncher::open(const QUrl& address)
{
    if (address.isLocalFile() && !QFileInfo(address.toLocalFile()).isFile()) {
        emit pageMissing();
        return;
    }
    auto* launcher = new QProcess(this);
    // The browser it starts may outlive the window: it writes where the
    // window does, never into a pipe that closes with the window.
    launcher->setProcessChannelMode(QProcess::ForwardedChannels);
    launcher->setStandardInputFile(QProcess::nullDevice());
    connect(launcher, &QProcess::finished, this, [this, launcher](int status, QProcess::ExitStatus exit) {
        if (exit == QProcess::CrashExit)
            emit failed(QStringLiteral("xdg-open 异常结束"));
        else if (status != 0)
            emit failed(QStringLiteral("xdg-open 以状态 %1 结束").arg(status));
        launcher->deleteLater();
    });
    connect(launcher, &QProcess::errorOccurred, this, [this, launcher](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        emit failed(QStringLiteral("没有找到可以打开网页的程序 xdg-open"));
        launcher->deleteLater();
    });
    launcher->start(QStringLiteral("xdg-open"), {QString::fromUtf8(address.toEncoded())});
}

// A launcher still running when the window closes has handed the page on
// or waits for the browser it started (xdg-open without a desktop does so):
// it is ended quietly, and the browser stays open.
HelpLauncher::~HelpLauncher()
{
    for (QProcess* launcher : findChildren<QProcess*>()) {
        launcher->disconnect();
        launcher->kill();
        launcher->waitForFinished();
    }
}

}  // namespace quorvane
