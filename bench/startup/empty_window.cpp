// SPDX-License-Identifier: GPL-2.0-or-later
// An empty Qt window of the main window's size: the baseline for start-up.
// With --label it holds one line of Chinese text in the window's fonts, which
// shows what drawing any Chinese text at all costs: loading fontconfig and
// a Chinese face, which the empty window never does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setFixedSize(767, 314);
    if (application.arguments().contains(QStringLiteral("--label"))) {
        QFont font;
        font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
        font.setPixelSize(11);
        window.setFont(font);
        new QLabel(QStringLiteral("输入需要转换的文字："), &window);
    }
    window.show();
    return application.exec();
}
