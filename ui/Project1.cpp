// quorvane: the window program.
#include <QApplication>

#include "ui/Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvane"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvane"));
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
