// What the window keeps between runs: the folders its file dialogs used last, its size and the position of the
// splitter between the device tree and the tabs. Only a program that names itself (the application's organisation
// name, set by the program entry) keeps settings, so a window built by the tests neither reads nor writes any.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString sizeKey = QStringLiteral("window/size");
const QString splitterKey = QStringLiteral("window/splitter");

bool keepsSettings()
{
    return !QCoreApplication::organizationName().isEmpty();
}

} // namespace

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
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (keepsSettings()) {
        QSettings settings;
        settings.setValue(sizeKey, size());
        settings.setValue(splitterKey, ui->MainSplitter->saveState());
    }
    QMainWindow::closeEvent(event);
}
