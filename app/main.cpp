#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTimer>

#include "ui/mainwindow.h"

// The program proper; main only hands it the arguments, which Qt takes in the local 8-bit encoding.
int qMain(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Names the program's settings (the window's last folders, size and splitter).
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Ostrel Xml Parser"));
    MainWindow window;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenGeometry = screen ? screen->geometry() : QRect(0, 0, 1400, 800);
    window.setStyleSheet(QString());
    window.setWindowFlags(Qt::Window);
    window.setWindowTitle(QStringLiteral("Ostrel Xml Parser"));
    window.resize(mainwindow_start_size(screenGeometry));
    window.restoreSettings();
    window.fitIntoScreen(screen ? screen->availableGeometry() : screenGeometry);

    QFont font = QApplication::font();
    font.setPointSize(mainwindow_font_point_size(screenGeometry));
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    QApplication::setFont(font);

    window.show();
    // Files named on the command line (Qt has taken its own options out) open as if dropped, once the window runs.
    const QStringList files = QApplication::arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.openCommandLineFiles(files); });
    return application.exec();
}

int main(int argc, char *argv[])
{
    return qMain(argc, argv);
}
