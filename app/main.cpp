#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "translations/language.h"
#include "ui/mainwindow.h"
#include "ui/windowcommandline.h"

namespace {

// The families that draw the window's Chinese texts where "Microsoft YaHei" is not installed: the CJK fonts the
// Debian package depends on.
void installFontFallbacks()
{
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
}

// --lang for this run (checked before the window starts), else the language the menu kept, else the system's; takes
// --lang out of `arguments`.
UiLanguage chooseLanguage(QStringList &arguments)
{
    UiLanguage language = UiLanguage::Chinese;
    if (take_language_option(arguments, &language) == LanguageOption::Taken)
        return language;
    if (mainwindow_kept_language(&language))
        return language;
    return ui_language_for_locale(QLocale::system());
}

// Answers --help and --version and refuses a wrong command line before anything needs a display; -1 lets the window
// start.
int answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const WindowCommandLine line = window_command_line(arguments);
    switch (line.command) {
    case WindowCommand::Run:
        return -1;
    case WindowCommand::Help:
        std::fputs(qPrintable(window_help_text()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case WindowCommand::Version:
        std::fputs(qPrintable(window_version_text()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case WindowCommand::Usage:
        std::fprintf(stderr, "ostrel-xml-parser: %s\n%s", qPrintable(line.error), qPrintable(window_usage_text()));
        return 2;
    }
    return -1;
}

} // namespace

// The program proper; main only hands it the arguments, which Qt takes in the local 8-bit encoding.
int qMain(int argc, char *argv[])
{
    const int answered = answerCommandLine(argc, argv);
    if (answered >= 0)
        return answered;
    QApplication application(argc, argv);
    // Names the program's settings (the window's last folders, size, splitter and language).
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Ostrel Xml Parser"));
    // Qt has taken its own options out; the language goes before any text is made.
    QStringList arguments = QApplication::arguments().mid(1);
    ui_language_apply(chooseLanguage(arguments));
    installFontFallbacks();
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
    // Files named on the command line open as if dropped, once the window runs.
    if (!arguments.isEmpty())
        QTimer::singleShot(0, &window, [&window, arguments] { window.openCommandLineFiles(arguments); });
    return application.exec();
}

int main(int argc, char *argv[])
{
    return qMain(argc, argv);
}
