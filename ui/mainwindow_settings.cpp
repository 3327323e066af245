// What the window keeps between runs: the folders its file dialogs used last, its size, the position of the
// splitter between the device tree and the tabs, and the language chosen in the menu. Only a program that names
// itself (the application's organisation name, set by the program entry) keeps settings, so a window built by the
// tests neither reads nor writes any.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>

namespace {

const QString sizeKey = QStringLiteral("window/size");
const QString splitterKey = QStringLiteral("window/splitter");
const QString languageKey = QStringLiteral("window/language"); // "zh" or "en"

bool keepsSettings()
{
    return mainwindow_keeps_settings();
}

} // namespace

bool mainwindow_keeps_settings()
{
    return !QCoreApplication::organizationName().isEmpty();
}

bool mainwindow_kept_language(UiLanguage *language)
{
    return keepsSettings() && ui_language_from_code(QSettings().value(languageKey).toString(), language);
}

const QString MainWindow::esiFolderKey = QStringLiteral("folders/esi");
const QString MainWindow::oxlFolderKey = QStringLiteral("folders/oxl");

QString MainWindow::lastFolder(const QString &key) const
{
    return keepsSettings() ? QSettings().value(key).toString() : QString();
}

void MainWindow::rememberFolder(const QString &key, const QString &chosenPath)
{
    if (keepsSettings() && !chosenPath.isEmpty())
        QSettings().setValue(key, QFileInfo(chosenPath).absolutePath());
}

QString MainWindow::dialogStart(const QString &key, const QString &fileName) const
{
    const QString folder = lastFolder(key);
    if (folder.isEmpty())
        return fileName.isEmpty() ? QStringLiteral(".") : fileName;
    return fileName.isEmpty() ? folder : QDir(folder).filePath(fileName);
}

void MainWindow::restoreSettings()
{
    if (!keepsSettings())
        return;
    QSettings settings;
    const QSize size = settings.value(sizeKey).toSize();
    if (size.isValid())
        resize(size);
    splitterPlaced = ui->MainSplitter->restoreState(settings.value(splitterKey).toByteArray());
    treeWidthChosen = splitterPlaced;
    reopenKeptInputs();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (keepsSettings()) {
        QSettings settings;
        settings.setValue(sizeKey, size());
        settings.setValue(splitterKey, ui->MainSplitter->saveState());
    }
    keepOpenInputs();
    QMainWindow::closeEvent(event);
}

void MainWindow::setupLanguageMenu()
{
    auto *menu = new QMenu(tr("Language(语言)"), ui->menuEtherCAT);
    menu->setObjectName(QStringLiteral("menuLanguage"));
    ui->menuEtherCAT->insertMenu(ui->actionExit, menu);
    auto *group = new QActionGroup(menu);
    // Each language by its own name, so that a user finds theirs whichever the window shows.
    const struct
    {
        UiLanguage language;
        QString name;
        QString objectName;
    } entries[] = {
        {UiLanguage::Chinese, QStringLiteral("中文"), QStringLiteral("actionLanguageChinese")},
        {UiLanguage::English, QStringLiteral("English"), QStringLiteral("actionLanguageEnglish")},
    };
    const UiLanguage current = ui_language_for_locale(QLocale());
    for (const auto &entry : entries) {
        QAction *action = menu->addAction(entry.name);
        action->setObjectName(entry.objectName);
        action->setCheckable(true);
        action->setChecked(entry.language == current);
        group->addAction(action);
        const UiLanguage language = entry.language;
        connect(action, &QAction::triggered, this, [this, language] { keepLanguage(language); });
    }
}

void MainWindow::keepLanguage(UiLanguage language)
{
    if (keepsSettings())
        QSettings().setValue(languageKey, ui_language_code(language));
    // The texts are made once, as the window is built: the new language shows from the next start.
    statusBar()->showMessage(tr("The language changes at the next start(下次启动时生效)"));
}
