// The General tab's sync-manager and FMMU tables and the Process Data tab: sync managers, PDOs, the PDO
// assignment of a sync manager and the entries of a PDO, with the sync-manager and PDO entry editors.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "derive/bytebit.h"
#include "derive/commandforms.h"
#include "derive/smlength.h"
#include "derive/viewrows.h"
#include "esi/xmlcharconversion.h"
#include "ui/dialogseam.h"
#include "ui/editorsupport.h"
#include "ui/pdoeditwin.h"
#include "ui/smeditwin.h"

namespace {

// Input sync managers take PDO indices 0x1800 to 0x1bff and output ones 0x1400 to 0x17ff, both
// ends included, so 0x1a00 fits an input and 0x1600 an output. Any other type gets no PDO at all,
// which leaves its assignment table empty.
bool isAssignableTo(const struct_SM &sm, std::uint16_t pdoIndex)
{
    if (sm.Smtype == OXL_Inputs)
        return pdoIndex >= 0x1800 && pdoIndex <= 0x1bff;
    if (sm.Smtype == OXL_Outputs)
        return pdoIndex >= 0x1400 && pdoIndex <= 0x17ff;
    return false;
}

// Sets the current index and the selected row together, because some checks here read
// currentIndex() and others selectedIndexes(). It emits no clicked signal, so a caller that needs
// dependent tables refilled must do that itself.
void selectRow(QAbstractItemView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace

// Rebuilds the FMMU table from the selected device; without a device the old rows stay.
void MainWindow::device_fmmu_display()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    // removeRows keeps the header labels, which QStandardItemModel::clear() would drop as well.
    device_fmmu_model.removeRows(0, device_fmmu_model.rowCount());
    for (const Struct_Fmmu &fmmu : qAsConst(device->vFmmu))
        device_fmmu_model.appendRow(
            {textCell(QString::fromUtf8(fmmu.m_Name)), hexCell(fmmu.m_Sm), hexCell(fmmu.m_Su), hexCell(fmmu.m_OpOnly)});
}

// Fills two tables from the same sync managers: one with addresses, control and sizes, one with
// the process-data length and name.
void MainWindow::device_sm_display()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    device_sm_model.removeRows(0, device_sm_model.rowCount());
    device_sync_model.removeRows(0, device_sync_model.rowCount());
    // Runs before the loop because both tables read sm.Length.
    device_sm_lengths(*device, SmLengthOccasion::Refresh);
    // Rows follow the order of vSM, and device_sm_clicked uses a row number directly as a position
    // in vSM; sorting or filtering here would make it pick the wrong sync manager.
    for (const struct_SM &sm : qAsConst(device->vSM)) {
        // The controller's SM record carries the control byte with bit 16 set; the table shows it that way.
        device_sm_model.appendRow({decimalCell(sm.SM), hexCell(sm.Attributes.StartAddress),
                                   hexCell(bytebit_whole_bytes(sm.Length)),
                                   hexCell(sm.Attributes.ControlByte + 0x10000), hexCell(sm.Attributes.MinSize),
                                   hexCell(sm.Attributes.MaxSize), hexCell(sm.Attributes.DefaultSize)});
        // Here the length goes through byteBitCell, while the first table shows only its whole
        // bytes.
        device_sync_model.appendRow({decimalCell(sm.SM), byteBitCell(sm.Length), textCell(QString::fromUtf8(sm.Name))});
    }
    sm_model_size = device->vSM.size();
    widenColumnsToContents(ui->SyncManagerView);
}

// Lists the PDOs in the order of pdo_at_row and mirrors the device's CoE attributes in the three
// check boxes.
void MainWindow::device_pdo_display()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    device_pdo_model.removeRows(0, device_pdo_model.rowCount());
    const int rows = pdo_row_count(*device);
    // The table row is the only key later handlers have: they pass it back to pdo_at_row to find
    // the PDO, so exactly one table row is needed for each row counted here.
    for (int row = 0; row < rows; ++row) {
        const PdoRow pdo = pdo_at_row(*device, row);
        // A module PDO shows its index as stored, without its placement.
        const QList<QStandardItem *> cells = pdoListCells(pdo, pdo.index());
        if (pdo.isModule())
            for (QStandardItem *cell : cells)
                cell->setForeground(QColor(255, 0, 0));
        device_pdo_model.appendRow(cells);
    }
    pdo_model_size = rows;
    widenColumnsToContents(ui->PdoListView);
    const auto &coe = device->Mailbox.COE.Attributes;
    ui->SdocheckBox->setChecked(coe.SdoInfo);
    ui->PdocheckBoxA->setChecked(coe.PdoAssign);
    ui->PdocheckBoxC->setChecked(coe.PdoConfig);
}

void MainWindow::on_SyncManagerView_clicked(const QModelIndex &index)
{
    device_sm_clicked(index);
}

// Shows which PDOs the clicked sync manager can take and marks those it has. The row is checked
// against vSM because the table may hold rows of an earlier state.
void MainWindow::device_sm_clicked(const QModelIndex &index)
{
    struct_EtherCatDevice *device = selectedDevice();
    const int n = index.row();
    if (!device || n < 0 || n >= device->vSM.size())
        return;
    const struct_SM &sm = device->vSM.at(n);
    // The label names the sync manager's PDO assignment object: (0x1c12) for sync manager 2.
    ui->label_18->setText(QLatin1Char('(') + xmlGetStringuint(pdo_assignment_index(sm.SM)) + QLatin1Char(')'));
    // The list is rebuilt at each click, as the sync manager's type decides which PDOs belong in
    // it.
    device_pdoassignment_model.removeRows(0, device_pdoassignment_model.rowCount());
    const int rows = pdo_row_count(*device);
    for (int row = 0; row < rows; ++row) {
        const PdoRow pdo = pdo_at_row(*device, row);
        // Unsuitable PDOs get no row, so a row number in this table is not a PdoListView row. The
        // second column holds "1" when the PDO's sm() equals the clicked row, else it is blank.
        if (isAssignableTo(sm, pdo.index()))
            device_pdoassignment_model.appendRow(
                {hexCell(pdo.index()), textCell(pdo.sm() == n ? QStringLiteral("1") : QString())});
    }
    widenColumnsToContents(ui->PdoAssignView);
}

// Refills the entry table for one PDO. Besides real clicks, PdoEditWindowSendMsg calls it to show
// entries again after a change.
void MainWindow::on_PdoListView_clicked(const QModelIndex &index)
{
    // Without a device the list stays as it is.
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    showPdoEntries(device_pdocontent_model, ui->label_17, pdo_at_row(*device, index.row()));
    widenColumnsToContents(ui->PdoContentView);
}

void MainWindow::SmViewCustomMenu(const QPoint &)
{
    if (!ui->SmView->currentIndex().isValid())
        return;
    popupCommandMenu(this, {{QStringLiteral("modify"), [this] { on_SmView_modify(); }}});
}

// Serves both the context menu and the double click, so the selection is checked here even though
// the menu has already checked it.
void MainWindow::on_SmView_modify()
{
    if (!ui->SmView->currentIndex().isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a pdo\n"));
        return;
    }
    if (SmEditWindow)
        SmEditWindow->close();
    SmEditWindow = new Smeditwin(this, ui->SmView);
    // Connected before the editor is shown, so that its report reaches the slot that clears
    // SmEditWindow and redraws the tables.
    connect(SmEditWindow, &Smeditwin::SmsendTextToParent, this, &MainWindow::SmEditWindowSendMsg);
    SmEditWindow->setWindowTitle(QStringLiteral("Sm editor"));
    SmEditWindow->show();
}

void MainWindow::on_SmView_doubleClicked(const QModelIndex &)
{
    on_SmView_modify();
}

// The text is ignored; the signal itself is the message. The pointer is cleared first, so that the
// next on_SmView_modify does not call close() on an editor that has finished.
void MainWindow::SmEditWindowSendMsg(QString)
{
    SmEditWindow = nullptr;
    if (ui->SmView->currentIndex().isValid())
        device_sm_display();
}

void MainWindow::PdoContentViewCustomMenu(const QPoint &)
{
    if (!ui->PdoContentView->currentIndex().isValid())
        return;
    popupCommandMenu(this, {{QStringLiteral("Modify"), [this] { on_pdoContect_modify(); }},
                            {QStringLiteral("Add"), [this] { on_pdoContect_add(); }},
                            {QStringLiteral("Delete"), [this] { on_pdoContect_delete(); }}});
}

// Writes the two rows only when it returns true. Callers start them at -1 and can tell a failed
// check from that. The PDO comes from the current index, but the entry from the selection.
bool MainWindow::checkPdoEntrySelection(int *pdoRow, int *entryRow)
{
    const QModelIndex pdo = ui->PdoListView->currentIndex();
    if (!pdo.isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a pdo\n"));
        return false;
    }
    const QModelIndexList selected = ui->PdoContentView->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a  pdo content\n"));
        return false;
    }
    if (!selected.first().isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a pdo content\n"));
        return false;
    }
    *pdoRow = pdo.row();
    *entryRow = selected.first().row();
    return true;
}

// Opens the editor for either tab. PdoEditWin captures the selection in its constructor, so the
// right rows must be selected in the views before this call.
void MainWindow::openPdoEditor(const QString &title, bool moduleMode, bool multipleEntries)
{
    // The flags say how the editor was last opened; they are set before any earlier editor closes, whose
    // refresh of its entry list reads the first.
    g_bpdoormodulepdo = moduleMode;
    g_bpdoMultiplechoice = multipleEntries;
    // Closing sends sendTextToParent, whose slot PdoEditWindowSendMsg resets the pointer and
    // refills the entry table before a new editor is created.
    if (PdoEditWindow)
        PdoEditWindow->close();
    PdoEditSetup setup;
    setup.modulePdo = moduleMode;
    setup.multipleEntries = multipleEntries;
    // Only module mode needs the tree, to find the module that owns the PDO.
    setup.moduleTree = moduleMode ? ui->ModuleTree : nullptr;
    setup.pdoList = moduleMode ? ui->mPdoListView : ui->PdoListView;
    setup.entryList = moduleMode ? ui->mPdoContentView : ui->PdoContentView;
    // The editor deletes itself on close, so PdoEditWindow is valid only until its signal arrives.
    PdoEditWindow = new PdoEditWin(this, setup);
    connect(PdoEditWindow, &PdoEditWin::sendTextToParent, this, &MainWindow::PdoEditWindowSendMsg);
    PdoEditWindow->setWindowTitle(title);
    PdoEditWindow->show();
}

void MainWindow::on_pdoContect_modify()
{
    int pdoRow = -1, entryRow = -1;
    // The rows serve only as a check, since the editor reads the selection itself. With the
    // multiple flag set, Save writes the chosen link to every selected entry.
    if (checkPdoEntrySelection(&pdoRow, &entryRow))
        openPdoEditor(QStringLiteral("Pdo editor"), false, true);
}

// Edits only the current entry, whatever else is selected. on_pdoContect_add also ends here, to
// open the editor on its new entry.
void MainWindow::on_PdoContentView_doubleClicked(const QModelIndex &)
{
    if (!ui->PdoListView->currentIndex().isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a pdo\n"));
        return;
    }
    if (!ui->PdoContentView->currentIndex().isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Please select a pdo content\n"));
        return;
    }
    openPdoEditor(QStringLiteral("Pdo editor"), false, false);
}

// The PDO of PdoListView's row `pdoRow` after the checks Add and Delete share; invalid when they fail.
PdoRow MainWindow::pdoForEntryEdit(int *pdoRow, int *entryRow)
{
    // The Module tab's editor leaves the flag set; its entries are edited there, not here.
    if (g_bpdoormodulepdo) {
        // Returning here leaves *pdoRow at the caller's -1, which is how Add and Delete see the
        // refusal.
        DialogSeam::current().warning(this, tr("warning"), tr("Please select no modulepdo\n"));
        return {};
    }
    if (!checkPdoEntrySelection(pdoRow, entryRow))
        return {};
    g_bpdoormodulepdo = false;
    g_bpdoMultiplechoice = false;
    struct_EtherCatDevice *device = selectedDevice();
    // The selection check has already written a real row, so it is set back to -1; otherwise the
    // caller would go on with an invalid PDO.
    if (!device) {
        *pdoRow = -1;
        return {};
    }
    return pdo_at_row(*device, *pdoRow);
}

// Inserts an empty entry below the selected one, redraws and opens the editor on it. With entry 1
// selected, the new one becomes row 2, and row 2 is selected.
void MainWindow::on_pdoContect_add()
{
    int p = -1, c = -1;
    PdoRow pdo = pdoForEntryEdit(&p, &c);
    if (p < 0)
        return;
    // On the end row (c equals the number of entries) nothing is inserted.
    if (c < pdo.entryCount())
        pdo.insertEmptyEntry(c + 1);
    selectRow(ui->PdoListView, p);
    // Called directly as a refresh. The module flag is false after pdoForEntryEdit, so it refills
    // the entries of the PDO selected just above; the text has no effect.
    PdoEditWindowSendMsg(QStringLiteral("hello"));
    // Must follow the refresh, which replaces the rows and with them any earlier selection.
    selectRow(ui->PdoContentView, c + 1);
    on_PdoContentView_doubleClicked(ui->PdoContentView->currentIndex());
}

void MainWindow::on_pdoContect_delete()
{
    int p = -1, c = -1;
    PdoRow pdo = pdoForEntryEdit(&p, &c);
    if (p < 0)
        return;
    // Only the first selected entry goes, however many rows are selected.
    if (c < pdo.entryCount())
        pdo.removeEntry(c);
    // The PDO must be current before the refresh, which refills the entries from the current
    // PdoListView row.
    selectRow(ui->PdoListView, p);
    PdoEditWindowSendMsg(QStringLiteral("hello"));
}

// Runs when the editor closes, by Save or Cancel alike. Save stores the links before closing, so
// the refill shows them.
void MainWindow::PdoEditWindowSendMsg(QString)
{
    PdoEditWindow = nullptr;
    // The flag tells which tab the editor was opened from, and so which PDO list to replay a click
    // on.
    if (g_bpdoormodulepdo) {
        const QModelIndex current = ui->mPdoListView->currentIndex();
        if (current.isValid())
            on_mPdoListView_clicked(current);
    } else {
        const QModelIndex current = ui->PdoListView->currentIndex();
        if (current.isValid())
            on_PdoListView_clicked(current);
    }
}
