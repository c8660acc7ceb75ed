// An empty Qt window of the main window's size: the baseline for start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setFixedSize(767, 314);
    window.show();
    return application.exec();
}
