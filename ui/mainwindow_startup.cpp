// The Startup tab: every startup command of the device (CoE, EoE, then the modules' commands) with the startup
// command editor.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "derive/showntext.h"
#include "derive/viewrows.h"
#include "esi/xmlcharconversion.h"
#include "ui/dialogseam.h"
#include "ui/editorsupport.h"
#include "ui/startupeditwin.h"

namespace {

// Generated PDO downloads name themselves in their comment ("download pdo 0x1600 entry", "clear pdo ...").
bool isPdoDownload(const QByteArray &comment)
{
    // Case-sensitive substring match, so the words may stand anywhere in the comment.
    return comment.contains("download pdo") || comment.contains("clear pdo");
}

// The index is shown in 0x form and the subindex in decimal: index 0x1600 with subindex 10 reads
// "0x1600:10".
QString indexAndSubIndex(const StartupCommandFields &command)
{
    return xmlGetStringuint(command.index) + QLatin1Char(':') + QString::number(command.subIndex);
}

// " C 0" marks a command written by complete access.
QString completeAccessIndex(const StartupCommandFields &command)
{
    return xmlGetStringuint(command.index) + QLatin1String(" C 0");
}

// The two device lists decide differently. A CoE row takes the " C 0" form only when its comment
// names a PDO download or clear and the device supports complete access: "clear pdo" on 0x1c12,
// subindex 0, reads "0x1c12 C 0" with that support and "0x1c12:0" without. An EoE row ignores the
// flag and takes the " C 0" form unless its comment contains "download pdo".
QString indexText(const StartupRow &row, const StartupCommandFields &command, bool completeAccess)
{
    switch (row.list) {
    case StartupRow::DeviceCoe:
        return isPdoDownload(command.comment) && completeAccess ? completeAccessIndex(command)
                                                                : indexAndSubIndex(command);
    case StartupRow::DeviceEoe:
        return command.comment.contains("download pdo") ? indexAndSubIndex(command) : completeAccessIndex(command);
    case StartupRow::Module:
    case StartupRow::None:
        break;
    }
    return indexAndSubIndex(command);
}

// Module commands other than the PDO assignment (0x1c12, 0x1c13) are shown in red.
bool isHighlighted(const StartupRow &row, const StartupCommandFields &command)
{
    return row.list == StartupRow::Module && command.index != 0x1c12 && command.index != 0x1c13;
}

} // namespace

// Rebuilds the list from the selected device; with none selected, the rows already shown stay.
// View row r is always filled from startup_at_row(r), and the add, delete and edit commands rely
// on this to turn the current row back into a command.
void MainWindow::device_startup_display()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    // Removing the rows keeps the header labels, which clear() would drop. It also leaves the view
    // without a current row, so a caller that needs one must set it again afterwards.
    device_startup_model.removeRows(0, device_startup_model.rowCount());
    const bool completeAccess = device->Mailbox.COE.Attributes.CompleteAccess;
    const int rows = startup_row_count(*device);
    for (int r = 0; r < rows; ++r) {
        const StartupRow row = startup_at_row(*device, r);
        const StartupCommandFields command = row.fields();
        // The order here is the column order of the view. appendRow() below hands the items over
        // to the model.
        const QList<QStandardItem *> cells{
            new QStandardItem(xmlGetStringEnumNmtoken(command.transition)),
            new QStandardItem(row.list == StartupRow::DeviceEoe ? QStringLiteral("EOE") : QStringLiteral("COE")),
            new QStandardItem(indexText(row, command, completeAccess)),
            new QStandardItem(xmlGetStringuint(command.dataBytes)),
            new QStandardItem(shown_text(command.strData)),
            new QStandardItem(shown_text(command.comment)),
            new QStandardItem(xmlGetStringuint(command.bIfCA))};
        if (isHighlighted(row, command))
            for (QStandardItem *cell : cells)
                cell->setForeground(QColor(255, 0, 0));
        device_startup_model.appendRow(cells);
    }
    startup_model_size = rows;
    widenColumnsToContents(ui->StartupView);
}

// The menu opens for the current row, not for the clicked position, which is ignored; without a
// current row there is no menu.
void MainWindow::StartupViewCustomMenu(const QPoint &)
{
    if (!ui->StartupView->currentIndex().isValid())
        return;
    popupCommandMenu(this, {{QStringLiteral("add"), [this] { on_StartupView_add(); }},
                            {QStringLiteral("modify"), [this] { on_StartupView_modify(); }},
                            {QStringLiteral("delete"), [this] { on_StartupView_delete(); }}});
}

bool MainWindow::checkStartupSelection()
{
    if (ui->StartupView->currentIndex().isValid())
        return true;
    DialogSeam::current().warning(this, tr("warning"), tr("Please select a startup\n"));
    return false;
}

// The editor reads the current row in its constructor, so the row to edit must be current before
// this call.
void MainWindow::openStartupEditor(const QString &title)
{
    // close() emits StartupsendTextToParent at once, so StartupEditWindowSendMsg has set the
    // pointer to null before the new editor is stored in it.
    if (StartupEditWindow)
        StartupEditWindow->close();
    StartupEditWindow = new Startupeditwin(this, ui->StartupView);
    connect(StartupEditWindow, &Startupeditwin::StartupsendTextToParent, this, &MainWindow::StartupEditWindowSendMsg);
    StartupEditWindow->setWindowTitle(title);
    StartupEditWindow->show();
}

void MainWindow::on_StartupView_modify()
{
    if (checkStartupSelection())
        openStartupEditor(QStringLiteral("startup editor"));
}

void MainWindow::on_StartupView_doubleClicked(const QModelIndex &)
{
    if (checkStartupSelection())
        openStartupEditor(QStringLiteral("Startup editor"));
}

void MainWindow::on_StartupView_add()
{
    if (!checkStartupSelection())
        return;
    // Read before the list is rebuilt, because the rebuild loses the current row.
    const int r = ui->StartupView->currentIndex().row();
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    const StartupRow row = startup_at_row(*device, r);
    if (!row.isValid())
        return;
    row.insertAfter();
    device_startup_display();
    // The new command follows the one it was added after: with row 2 current, it is row 3.
    const QModelIndex added = device_startup_model.index(r + 1, 0);
    // Without this the modify call below would find no current row and show the warning instead of
    // opening the editor on the new command.
    ui->StartupView->selectionModel()->setCurrentIndex(added,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    on_StartupView_modify();
}

void MainWindow::on_StartupView_delete()
{
    if (!checkStartupSelection())
        return;
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    // The row is looked up afresh for each delete, since an earlier insertion or removal shifts
    // the positions of the commands behind it.
    const StartupRow row = startup_at_row(*device, ui->StartupView->currentIndex().row());
    if (!row.isValid())
        return;
    row.remove();
    device_startup_display();
}

// Runs however the editor closes, by Save or Cancel, because the signal comes from its closeEvent;
// the text is not used. The editor deletes itself on closing, so the pointer must be reset here.
void MainWindow::StartupEditWindowSendMsg(QString)
{
    StartupEditWindow = nullptr;
    if (ui->StartupView->currentIndex().isValid())
        device_startup_display();
}
