#include <QApplication>
#include <QFont>
#include <QScreen>

#include "ui/mainwindow.h"

// The program proper; main only hands it the arguments, which Qt takes in the local 8-bit encoding.
int qMain(int argc, char *argv[])
{
    QApplication application(argc, argv);
    MainWindow window;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenGeometry = screen ? screen->geometry() : QRect(0, 0, 1400, 800);
    window.setStyleSheet(QString());
    window.setWindowFlags(Qt::Window);
    window.setWindowTitle(QStringLiteral("Ostrel Xml Parser"));
    window.setMinimumSize(1400, 800);
    window.resize(mainwindow_start_size(screenGeometry));

    QFont font = QApplication::font();
    font.setPointSize(mainwindow_font_point_size(screenGeometry));
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    QApplication::setFont(font);

    window.show();
    return application.exec();
}

int main(int argc, char *argv[])
{
    return qMain(argc, argv);
}
