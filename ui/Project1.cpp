// SPDX-License-Identifier: GPL-2.0-or-later
// quorvane: the window program.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

#include "ui/Unit1.h"
#include "ui/help_address.h"
#include "ui/provision.h"
#include "version.h"

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QtMessageHandler qtMessages = nullptr;

// Without a display Qt ends the program from inside QApplication's
// constructor with abort(), a core dump; its fatal message there is taken
// for this one and a plain exit. Qt's warning before it names the cause.
void startMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        qtMessages(type, context, message);
        return;
    }
    std::fputs("quorvane: 无法打开窗口：窗口需要图形显示（X11 或 Wayland），这里没有可用的显示。"
               "在终端里可以用 quorvane-cli 画点阵字符画，例如 quorvane-cli 中A。\n",
               stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("把一段短文字画成 12 × 12 点阵字符画的窗口。"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本帮助并退出。"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("显示版本、版权和许可并退出。"));
    parser.addOptions({help, version});

    // --help and --version are answered before the application object is
    // made, which needs a display. Qt's own options (-platform, -display…)
    // are unknown here; QApplication takes them out of the arguments, and
    // only what is left over then counts as an error.
    parser.parse(argumentsOf(argc, argv));
    if (parser.isSet(help)) {
        // Without an application object Qt cannot know the program's name.
        const QString text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("quorvane"));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(version)) {
        std::fputs("quorvane", stdout);
        std::fputs(QuorvaneVersionNotice, stdout);
        return EXIT_SUCCESS;
    }

    qtMessages = qInstallMessageHandler(startMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtMessages);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(QuorvaneVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANE_APP_ID));
    parser.process(application);
    const QString programFolder = QCoreApplication::applicationDirPath();
    TForm1 Form1(quorvane::pixelFontPath(programFolder, QStringLiteral(QUORVANE_PIXEL_FONT_PATH)),
                 quorvane::resolveHelpAddress(QStringLiteral(QUORVANE_HELP_ADDRESS), programFolder));
    Form1.show();
    return application.exec();
}
