// A library of files and folders: "Open folder(打开文件夹)", the Recent menu, the files open at the last exit
// opened again at the start, and the folders the file dialogs start in, which follow every file opened by any means.
#include "oxl/inputlist.h"
#include "ui/dialogseam.h"
#include "ui/loadworker.h"
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int kRecentEntries = 10;

bool keepsSettings()
{
    return mainwindow_keeps_settings();
}

} // namespace

const QString MainWindow::recentKey = QStringLiteral("library/recent");
const QString MainWindow::reopenKey = QStringLiteral("library/reopenAtStart");
const QString MainWindow::openInputsKey = QStringLiteral("library/openAtExit");

void MainWindow::setupLibraryMenu()
{
    QMenu *file = ui->menuEtherCAT;
    auto *openFolder = new QAction(QIcon(QStringLiteral(":/images/open.png")), tr("Open folder(打开文件夹)"), file);
    openFolder->setObjectName(QStringLiteral("actionOpenFolder"));
    openFolder->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    openFolder->setFont(ui->actionimport->font());
    file->insertAction(ui->actionexport, openFolder);
    connect(openFolder, &QAction::triggered, this, &MainWindow::openFolderTriggered);

    auto *recent = new QMenu(tr("Recent(最近打开)"), file);
    recent->setObjectName(QStringLiteral("menuRecent"));
    file->insertMenu(ui->actionexport, recent);
    connect(recent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu()
{
    QMenu *recent = ui->menuEtherCAT->findChild<QMenu *>(QStringLiteral("menuRecent"));
    recent->clear();
    QStringList kept;
    if (keepsSettings()) {
        for (const QString &path : QSettings().value(recentKey).toStringList()) {
            if (QFileInfo::exists(path))
                kept << path;
        }
        QSettings().setValue(recentKey, kept);
    }
    for (const QString &path : kept) {
        QAction *entry = recent->addAction(QDir::toNativeSeparators(path));
        connect(entry, &QAction::triggered, this, [this, path] { openInputs({path}); });
    }
    recent->addSeparator();
    QAction *reopen = recent->addAction(tr("Reopen the last files at start(启动时重新打开上次的文件)"));
    reopen->setObjectName(QStringLiteral("actionReopenAtStart"));
    reopen->setCheckable(true);
    reopen->setChecked(keepsSettings() && QSettings().value(reopenKey, false).toBool());
    connect(reopen, &QAction::toggled, this, [](bool on) {
        if (keepsSettings())
            QSettings().setValue(reopenKey, on);
    });
}

void MainWindow::openFolderTriggered()
{
    const QString folder =
        DialogSeam::current().openFolder(this, tr("Open folder(打开文件夹)"), dialogStart(esiFolderKey));
    if (!folder.isEmpty())
        openInputs({folder});
}

void MainWindow::openInputs(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    rememberOpened(paths);
    loadInputList(input_list_resolve(paths), ReportEveryFailure);
}

void MainWindow::rememberOpened(const QStringList &paths, InputKind openedAs)
{
    if (!keepsSettings())
        return;
    QStringList recent = QSettings().value(recentKey).toStringList();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A file of a type no open takes (a dropped text file) was not opened.
        const InputKind kind = openedAs == InputKind::Unsupported ? input_kind_of_name(path) : openedAs;
        if (!info.isDir() && kind == InputKind::Unsupported)
            continue;
        const QString whole = info.absoluteFilePath();
        recent.removeAll(whole);
        recent.prepend(whole);
        // The Open dialog starts where the last ESI file or folder was, the Import dialog where the last OXL file.
        if (info.isDir())
            QSettings().setValue(esiFolderKey, whole);
        else
            rememberFolder(kind == InputKind::Oxl ? oxlFolderKey : esiFolderKey, whole);
    }
    QSettings().setValue(recentKey, QStringList(recent.mid(0, kRecentEntries)));
}

QStringList MainWindow::openInputPaths() const
{
    QStringList paths;
    for (const str_FilenameDevice &file : g_xmlfiledevices) {
        const QString path = QString::fromUtf8(file.m_sourceFolder.isEmpty() ? file.xmlfilepath : file.m_sourceFolder);
        // The files of one folder, or the exports of one OXL file, open again as one.
        if (!path.isEmpty() && (paths.isEmpty() || paths.last() != path))
            paths << path;
    }
    return paths;
}

void MainWindow::keepOpenInputs()
{
    if (keepsSettings())
        QSettings().setValue(openInputsKey, openInputPaths());
}

void MainWindow::reopenKeptInputs()
{
    if (!keepsSettings() || !QSettings().value(reopenKey, false).toBool())
        return;
    QStringList paths;
    for (const QString &path : QSettings().value(openInputsKey).toStringList()) {
        if (QFileInfo::exists(path))
            paths << path;
    }
    // Once the window runs, as the files of the command line open, and before them.
    if (!paths.isEmpty())
        QTimer::singleShot(0, this, [this, paths] { openInputs(paths); });
}

void MainWindow::warnLeftOut(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const QString title = QStringLiteral("xml parser");
    const QString first = tr("Passed over in the folder:\n%1\n").arg(lines.first());
    if (lines.size() == 1)
        DialogSeam::current().warning(this, title, first);
    else
        DialogSeam::current().warningWithDetails(this, title, first + tr("and %1 more").arg(lines.size() - 1),
                                                 lines.join(QLatin1Char('\n')));
}
