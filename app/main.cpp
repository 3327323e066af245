#include <QApplication>
#include <QFont>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "translations/language.h"
#include "ui/mainwindow.h"

namespace {

// The families that draw the window's Chinese texts where "Microsoft YaHei" is not installed: the CJK fonts the
// Debian package depends on.
void installFontFallbacks()
{
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
}

// --lang for this run, else the language the menu kept, else the system's; takes --lang out of `arguments`.
UiLanguage chooseLanguage(QStringList &arguments)
{
    UiLanguage language = UiLanguage::Chinese;
    const LanguageOption option = take_language_option(arguments, &language);
    if (option == LanguageOption::Taken)
        return language;
    if (option == LanguageOption::Invalid)
        std::fprintf(stderr, "ostrel-xml-parser: %s\n", qPrintable(ui_language_option_error()));
    if (mainwindow_kept_language(&language))
        return language;
    return ui_language_for_locale(QLocale::system());
}

} // namespace

// The program proper; main only hands it the arguments, which Qt takes in the local 8-bit encoding.
int qMain(int argc, char *argv[])
{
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
