// "Export oxl(导出oxl)": checks the ticked devices against the controller's limits, asks for the OXL file, writes
// the ticked devices into it and the readable dump beside it.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "derive/exportcheck.h"
#include "esi/xmlcharconversion.h"
#include "oxl/exporttime.h"
#include "oxl/oxlexport.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlsave.h"
#include "ui/dialogseam.h"
#include "ui/systemreason.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString xmlTitle = QStringLiteral("xml parser");

// The name the save dialog offers: the ESI file's base name (at most 15 characters), "-" and the vendor id,
// at most 20 characters in all. C:/esi/SomeVendor_EtherCAT_IO.xml of vendor 0x9a gives SomeVendor_Ethe-0x9a.
QString defaultOxlName(const str_FilenameDevice &file)
{
    const QString baseName =
        QString::fromUtf8(file.xmlfilepath).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
    return (baseName.left(15) + QLatin1Char('-') + xmlGetStringuint(file.Vendor_Id)).left(20);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every loaded file, ticked or not: the save refuses an export onto one of them (an ESI file or an imported OXL
// file), so no source the window shows is ever replaced by other bytes.
QStringList loadedFilePaths()
{
    QStringList paths;
    for (const str_FilenameDevice &file : g_xmlfiledevices) {
        const QString path = QString::fromUtf8(file.xmlfilepath);
        if (!paths.contains(path))
            paths.append(path);
    }
    return paths;
}

// The box as it always read, and below it why the system refuses the file.
void warnNotWritable(QWidget *parent, const QString &path)
{
    DialogSeam::current().warning(
        parent, xmlTitle,
        with_system_reason(MainWindow::tr("The file does not have write permission %1:\n").arg(nativePath(path)),
                           write_refusal_reason(path)));
}

void warnNoDevice(QWidget *parent)
{
    DialogSeam::current().warning(parent, MainWindow::tr("warning"),
                                  MainWindow::tr("Select at least one device export\n"));
}

} // namespace

QVector<QPair<int, int>> device_tree_ticked_positions(const QTreeWidget *tree, const QVector<str_FilenameDevice> &files)
{
    QVector<QPair<int, int>> positions;
    if (!tree)
        return positions;
    const int fileCount = std::min(tree->topLevelItemCount(), files.size());
    for (int fileIndex = 0; fileIndex < fileCount; ++fileIndex) {
        const QTreeWidgetItem *fileItem = tree->topLevelItem(fileIndex);
        if (fileItem->checkState(0) == Qt::Unchecked)
            continue;
        const int devices = std::min(fileItem->childCount(), files.at(fileIndex).device.size());
        for (int deviceIndex = 0; deviceIndex < devices; ++deviceIndex) {
            if (fileItem->child(deviceIndex)->checkState(0) != Qt::Unchecked)
                positions.append(qMakePair(fileIndex, deviceIndex));
        }
    }
    return positions;
}

bool OXL_write_devices(FILE *stream, QTreeWidget *tree, int *piErrorCode)
{
    if (!stream || !tree || !piErrorCode)
        return false;
    return OXL_write_devices(stream, g_xmlfiledevices, device_tree_ticked_positions(tree, g_xmlfiledevices),
                             QDateTime::currentDateTime(), piErrorCode);
}

void MainWindow::warnExportLimits(const QVector<QPair<int, int>> &positions)
{
    QStringList texts;
    for (const ExportWarning &warning : export_check_devices(g_xmlfiledevices, positions)) {
        if (export_check_is_controller_limit(warning.kind))
            texts << warning.text;
    }
    // A library exported whole can break the limits on hundreds of devices: one box then says it once, with every
    // warning in its details, instead of one box per warning.
    if (texts.size() == 1)
        DialogSeam::current().warning(this, xmlTitle, texts.first());
    else if (texts.size() > 1)
        DialogSeam::current().warningWithDetails(
            this, xmlTitle, texts.first() + tr("and %1 more").arg(texts.size() - 1), texts.join(QString()));
}

void MainWindow::showExportDone(const QString &path, int devices)
{
    const QString count = devices == 1 ? tr("1 device") : tr("%1 devices").arg(devices);
    statusBar()->showMessage(
        tr("%1 exported to %2 (%3 bytes)").arg(count, nativePath(path)).arg(QFileInfo(path).size()));
}

bool MainWindow::askExportMode(const QString &path, OxlSaveMode *mode)
{
    *mode = OxlSaveMode::Overwrite;
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isWritable()) {
        warnNotWritable(this, path);
        return false;
    }
    const QMessageBox::StandardButton answer =
        DialogSeam::current().question(this, xmlTitle, tr("The file already exists\nYes is cover，No is Additional?"),
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer == QMessageBox::No)
        *mode = OxlSaveMode::Append;
    return answer == QMessageBox::Yes || answer == QMessageBox::No;
}

void MainWindow::warnSaveFailure(const OxlSaveResult &result)
{
    const QString path = nativePath(result.path);
    switch (result.status) {
    case OxlSaveResult::Saved:
        return;
    case OxlSaveResult::NotWritable:
        warnNotWritable(this, result.path);
        return;
    case OxlSaveResult::WriteFailed:
    case OxlSaveResult::DumpFailed:
        DialogSeam::current().warning(
            this, xmlTitle,
            with_system_reason(tr("File write failure %1:\n Unknown ecoding error.").arg(path), result.reason));
        return;
    case OxlSaveResult::NoDevice:
        warnNoDevice(this);
        return;
    case OxlSaveResult::NotRegularFile:
    case OxlSaveResult::FolderNotWritable:
    case OxlSaveResult::SameAsInput:
    case OxlSaveResult::OtherKindOfFile:
    case OxlSaveResult::PlantedLink:
    case OxlSaveResult::NotCompleteOxl:
        // Refused before anything was written: the reason tells the user what to choose instead.
        DialogSeam::current().warning(this, xmlTitle, tr("File write failure %1:\n%2\n").arg(path, result.reason));
        return;
    }
}

void MainWindow::device_export_triggered()
{
    device_switch_event();
    // A ticked file without devices (a module description) gives nothing to export either.
    const QVector<QPair<int, int>> positions = device_tree_ticked_positions(ui->DeviceTree, g_xmlfiledevices);
    if (positions.isEmpty()) {
        warnNoDevice(this);
        return;
    }
    warnExportLimits(positions);
    const str_FilenameDevice &firstFile = g_xmlfiledevices.at(positions.first().first);
    // The default name goes where the dialog starts, which pre-selects it: beside the first ticked file, where an
    // engineer keeps the machine's files. An empty answer is a cancel.
    const QString start = QFileInfo(QString::fromUtf8(firstFile.xmlfilepath)).dir().filePath(defaultOxlName(firstFile));
    const QString path = DialogSeam::current().saveFile(this, QString(), start, tr("oxl files(*.oxl )"));
    if (path.isEmpty())
        return;
    rememberFolder(oxlFolderKey, path);
    OxlSaveMode mode = OxlSaveMode::Overwrite;
    if (!askExportMode(path, &mode))
        return;
    // SOURCE_DATE_EPOCH fixes the moment as it does for oxltool; a value that is no number leaves it the present.
    QDateTime time;
    OXL_export_time(&time);
    const OxlSaveResult result = OXL_save_devices(path, mode, g_xmlfiledevices, positions, time, loadedFilePaths());
    if (result.ok())
        showExportDone(path, positions.size());
    else
        warnSaveFailure(result);
}
