// The Module tab: the module catalogue of the device's file, the slots of the device with the modules placed in
// them, the PDOs and entries of a catalogue module, inserting and deleting modules, and the module data rebuild
// that follows every change of the slots.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "derive/showntext.h"
#include "derive/slotmodules.h"
#include "derive/slotplacement.h"
#include "derive/slotrows.h"
#include "derive/startupgen.h"
#include "derive/viewrows.h"
#include "esi/xmlcharconversion.h"
#include "ui/dialogseam.h"
#include "ui/editorsupport.h"
#include "ui/pdoeditwin.h"
#include "ui/shownnames.h"
#include "ui/wholenames.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>

#include <algorithm>

namespace {

// The title of the placement warnings, in the window's language.
QString placementTitle()
{
    // The title goes through MainWindow's translation context because a free function has no tr()
    // of its own. It is looked up on each call.
    return MainWindow::tr("操作警告");
}

// The text of a slot's first column. A slot with MaxInstances 1 shows its bare name; otherwise the
// instance, counted from 0, is added, so the second row of a slot named "AI" with MaxInstances 3
// reads "AI-1".
QString slotRowName(const str_Slot &slot, int instance)
{
    const QString name = shown_text(slot.Name);
    return slot.Attributes.MaxInstances == 1 ? name : name + QLatin1Char('-') + QString::number(instance);
}

// Black and upright for a module the clicked slot accepts, red and struck out for one it refuses.
void markModuleItem(QTreeWidgetItem *item, bool refused)
{
    // Black is set explicitly rather than left alone, because the items outlive a click: a module
    // refused by the slot clicked before must lose its red when the next slot accepts it.
    const QBrush brush(refused ? QColor(255, 0, 0) : QColor(0, 0, 0));
    for (int column = 0; column < item->columnCount(); ++column) {
        // Starting from the cell's own font changes the strike-out only and keeps its family, size
        // and weight.
        QFont font = item->font(column);
        font.setStrikeOut(refused);
        item->setFont(column, font);
        item->setForeground(column, brush);
    }
}

// The row must be a valid one of a catalogue module, since its mpdo is dereferenced unchecked.
// With index 0x1A00 and Instances 2 the list shows 0x1A02 if the PDO depends on the slot, and
// 0x1A00 if not.
QList<QStandardItem *> modulePdoCells(const PdoRow &pdo)
{
    const modulePdo &record = *pdo.mpdo;
    // A catalogue PDO that depends on the slot shows the index of its placement (Instances, 0 in the catalogue).
    return pdoListCells(pdo, record.indexAttributes.index +
                                 (record.indexAttributes.DependOnSlot ? std::uint32_t(record.Instances) : 0u));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Module data rebuild

void MainWindow::device_slotmodule_display()
{
    // Empties the rows that the modules contribute and then rebuilds the device's module data. A
    // device without slots returns before anything is cleared, so its lists stay as they are.
    struct_EtherCatDevice *device = selectedDevice();
    if (!device || device->Slots.vslot.isEmpty())
        return;
    // The first startup_model_size rows are kept and only those after them go. With a size of 5
    // and 8 rows, 3 rows are removed from row 5 on; with 3 rows the count would be -2, which max()
    // turns into 0. The PDO list below follows the same rule with pdo_model_size.
    device_startup_model.removeRows(startup_model_size,
                                    std::max(0, device_startup_model.rowCount() - startup_model_size));
    device_pdo_model.removeRows(pdo_model_size, std::max(0, device_pdo_model.rowCount() - pdo_model_size));
    // These three keep no leading rows and are emptied whole. Emptying the slots model also drops
    // the current slot row, which is why refreshAfterModuleChange() notes it beforehand.
    for (QStandardItemModel *model : {&device_pdocontent_model, &device_pdoassignment_model, &device_slots_model})
        model->removeRows(0, model->rowCount());
    device_slotmodule_rebuild(*device);
}

// Without the leading :: the name would resolve to this member, which takes no argument, and not
// to the free function that does the work on the device.
void MainWindow::device_modulestartup_generate()
{
    if (struct_EtherCatDevice *device = selectedDevice())
        ::device_modulestartup_generate(*device);
}

// ---------------------------------------------------------------------------------------------------------------
// Catalogue and slots

void MainWindow::device_module_display()
{
    // The tree mirrors the catalogue by position: top-level item g is vcommentmodule[g] and its
    // child m is vmodule[m]. designatedCatalogueModule() and device_slot_clicked() go back from
    // item to module by these positions, so skipping, sorting or adding items here would make them
    // address the wrong module.
    const struct_FilenameDevice *file = selectedFile();
    if (!file || !selectedDevice())
        return;
    ui->ModuleTree->clear();
    for (const str_commentmodule &group : file->vcommentmodule) {
        // The modules before the file's first comment form a group without one: they stand under the file's name.
        const QByteArray title =
            group.comment.isEmpty() ? file->xmlfilepath.mid(file->xmlfilepath.lastIndexOf('/') + 1) : group.comment;
        auto *groupItem = new QTreeWidgetItem(ui->ModuleTree, QStringList(shown_text(title)));
        for (const str_module &module : group.vmodule) {
            auto *item = new QTreeWidgetItem(groupItem, QStringList{shown_name(module),
                                                                    xmlGetStringuint(module.TypeAttributes.ModuleIdent),
                                                                    shown_text(module.TypeAttributes.Name)});
            item->setToolTip(0, module_name_tool_tip(module));
            item->setToolTip(2, item->text(2));
        }
        groupItem->setExpanded(true);
    }
    // Names and idents whole as far as their share of the view allows; a name cut beyond it keeps its tool tip.
    fit_columns_to_share(ui->ModuleTree, ui->ModuleTree->header());
}

// Fills the slot table in two passes: first a row for each slot instance with empty module cells,
// then the placed modules over them. Slots with 1 and 3 rows take table rows 0 and 1 to 3.
void MainWindow::device_slots_display()
{
    const struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    device_slots_model.removeRows(0, device_slots_model.rowCount());
    const QVector<str_Slot> &slotList = device->Slots.vslot;
    for (const str_Slot &slot : slotList) {
        // Such a slot takes no rows in any row calculation (slotrows.h), so the rows of the later slots still
        // address the slots they show.
        if (slot.Attributes.MaxInstances > kMaxSlotRows) {
            // The warning comes once for each such slot, and again on every refresh of the table.
            DialogSeam::current().warning(this, tr("slot sum overflow"), tr("Please check xml file"));
            continue;
        }
        for (int instance = 0; instance < slot_row_count(slot); ++instance)
            device_slots_model.appendRow({textCell(slotRowName(slot, instance)), new QStandardItem, new QStandardItem});
    }
    // A second pass is needed because Instances of a placed module is a row of the whole table,
    // not a number within its slot, so all rows must exist before it can be checked and used.
    for (const str_Slot &slot : slotList) {
        for (const struct_slotmodule &placed : slot.slotmodule) {
            // The range check matters because setItem() would enlarge the model for a row beyond
            // its end, giving a row that belongs to no slot.
            if (placed.Instances < 0 || placed.Instances >= device_slots_model.rowCount())
                continue;
            QStandardItem *name = textCell(shown_name(placed.module));
            name->setToolTip(module_name_tool_tip(placed.module));
            // setItem() replaces the empty cell from the first pass; the model deletes the old
            // item and owns the new one.
            device_slots_model.setItem(placed.Instances, 1, name);
            device_slots_model.setItem(placed.Instances, 2, hexCell(placed.module.TypeAttributes.ModuleIdent));
        }
    }
    fit_columns_to_share(ui->ModuleView, ui->ModuleView->horizontalHeader());
    ui->DownlaodCfg->setChecked(device->Slots.Attributes.DownloadModuleIdentList);
    // This is a comparison by enumerator order: the box is checked for IP and for whatever values
    // stand before it, so reordering that enumeration would change what is shown.
    ui->CfgTransition->setChecked(device->Slots.Attributes.m_DownloadModuleListTransition <= IP);
}

// Marks each catalogue module by whether the current slot takes it. The index passed in is
// ignored; the view's current index decides.
void MainWindow::device_slot_clicked(const QModelIndex &)
{
    const struct_FilenameDevice *file = selectedFile();
    const struct_EtherCatDevice *device = selectedDevice();
    if (!file || !device)
        return;
    const QModelIndex current = ui->ModuleView->currentIndex();
    // No current row, or a row that belongs to no slot, leaves the slot null, and then no module
    // is marked as refused.
    const SlotRowPlace place = current.isValid() ? slot_row_place(device->Slots.vslot, current.row()) : SlotRowPlace();
    const str_Slot *slot = place.isValid() ? &device->Slots.vslot.at(place.slot) : nullptr;

    // The smaller of the two counts bounds the loop, here and for the children below, so a tree
    // that does not match the file's catalogue cannot lead to an index past either end.
    const int groups = std::min(ui->ModuleTree->topLevelItemCount(), file->vcommentmodule.size());
    for (int g = 0; g < groups; ++g) {
        QTreeWidgetItem *groupItem = ui->ModuleTree->topLevelItem(g);
        if (groupItem->childCount() == 0)
            break;
        const QVector<str_module> &modules = file->vcommentmodule.at(g).vmodule;
        const int children = std::min(groupItem->childCount(), modules.size());
        for (int m = 0; m < children; ++m)
            markModuleItem(groupItem->child(m),
                           slot && !slot_accepts_module(*slot, modules.at(m).TypeAttributes.ModuleIdent));
        groupItem->setExpanded(true);
    }
}

// Any click enables the button, even on a row without a module; on_DeleteModule_clicked() checks
// the row itself.
void MainWindow::on_ModuleView_clicked(const QModelIndex &index)
{
    ui->DeleteModule->setEnabled(true);
    device_slot_clicked(index);
}

// A group heading enables the button too. on_InsertModule_clicked() turns it down, since
// designatedCatalogueModule() gives null for a heading.
void MainWindow::on_ModuleTree_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *)
{
    ui->InsertModule->setEnabled(true);
}

// Translates the tree's current item into the module it stands for, or null when there is no file,
// no current item, a group heading, or a position outside the catalogue. The pointer refers into
// the file's own vectors: the caller does not own it and must not keep it across a change of the
// catalogue.
struct_module *MainWindow::designatedCatalogueModule() const
{
    struct_FilenameDevice *file = selectedFile();
    QTreeWidgetItem *item = ui->ModuleTree->currentItem();
    if (!file || !item || !item->parent())
        return nullptr;
    const int group = ui->ModuleTree->indexOfTopLevelItem(item->parent());
    const int module = item->parent()->indexOfChild(item);
    if (group < 0 || group >= file->vcommentmodule.size() || module < 0 ||
        module >= file->vcommentmodule.at(group).vmodule.size())
        return nullptr;
    // operator[] gives a writable element, where at() would give a const one; it also detaches a
    // shared vector, so edits through the pointer reach this file's data only.
    return &file->vcommentmodule[group].vmodule[module];
}

// ---------------------------------------------------------------------------------------------------------------
// The chosen catalogue module's PDOs and entries

void MainWindow::on_Module_TreeClick(QTreeWidgetItem *, int)
{
    if (!selectedDevice())
        return;
    // Both lists are emptied before the module is looked up, so a click on a group heading leaves
    // them empty instead of showing the PDOs of the module chosen before.
    device_mpdo_model.removeRows(0, device_mpdo_model.rowCount());
    device_mpdocontent_model.removeRows(0, device_mpdocontent_model.rowCount());
    if (struct_module *module = designatedCatalogueModule()) {
        // The loop has no bound of its own: it ends at the first row for which module_pdo_at_row()
        // finds no PDO. Each row number it asks for becomes the row of the list, which
        // on_mPdoListView_clicked() relies on.
        for (int row = 0;; ++row) {
            const PdoRow pdo = module_pdo_at_row(*module, row);
            if (!pdo.isValid())
                break;
            device_mpdo_model.appendRow(modulePdoCells(pdo));
        }
    }
    pdo_mmodel_size = device_mpdo_model.rowCount();
    widenColumnsToContents(ui->mPdoListView);
}

// Looks the PDO up again by the clicked row, with the same function that filled the list. This
// holds only while the list shows the PDOs of the tree's current module.
void MainWindow::on_mPdoListView_clicked(const QModelIndex &index)
{
    struct_module *module = designatedCatalogueModule();
    if (!selectedDevice() || !module)
        return;
    showPdoEntries(device_mpdocontent_model, ui->label_17, module_pdo_at_row(*module, index.row()));
    widenColumnsToContents(ui->mPdoContentView);
}

// ---------------------------------------------------------------------------------------------------------------
// Inserting and deleting modules

bool MainWindow::moduleTypeAllowsPlacement(const struct_EtherCatDevice &device)
{
    // Inserting and deleting both ask here first. A refusal has already been explained to the user
    // when false is returned, so the callers just return.
    switch (manual_placement_of(device)) {
    case ManualPlacement::NoModules:
        DialogSeam::current().warning(
            this, placementTitle(), tr("当前设备配置成类型1或类型2，此设备类型不存在模块，请检查设备类型配置是否正确"));
        return false;
    case ManualPlacement::ModulesIdentified:
        DialogSeam::current().warning(
            this, placementTitle(),
            tr("当前设备配置成类型4，不需要手动插入模块预配置，如果需要预配置模块信息，请配置成类型6"));
        return false;
    case ManualPlacement::Allowed:
        break;
    }
    return true;
}

// Brings data and views in line after a change of the slots. The module data is rebuilt first and
// the startup data generated next, because the display calls after them show the results.
void MainWindow::refreshAfterModuleChange()
{
    // The slot row stays current, so the next insert or delete can follow without another click.
    const int slotRow = ui->ModuleView->currentIndex().row();
    device_slotmodule_display();
    device_modulestartup_generate();
    device_startup_display();
    device_pdo_display();
    device_sm_display();
    device_slots_display();
    // This has to follow device_slots_display(), which recreates the rows. Without a current row
    // before, slotRow is -1 and nothing is selected. Setting the index in code emits no clicked
    // signal, so the marks in the module tree are not computed anew here.
    if (slotRow >= 0 && slotRow < device_slots_model.rowCount())
        ui->ModuleView->setCurrentIndex(device_slots_model.index(slotRow, 0));
}

// Checks device type, slot row and catalogue module in this order, each failure with its own
// message, and only then changes the device.
void MainWindow::on_InsertModule_clicked()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device || !moduleTypeAllowsPlacement(*device))
        return;
    // This one is advice only: after the message the insert goes on.
    if (device->Slots.Attributes.DownloadModuleIdentList)
        DialogSeam::current().warning(
            this, placementTitle(),
            tr("当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 %1:\n").arg(shown_text(device->Name)));
    const QModelIndex current = ui->ModuleView->currentIndex();
    if (!current.isValid()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Select valid slot\n"));
        return;
    }
    const struct_module *chosen = designatedCatalogueModule();
    if (!chosen || device->Slots.vslot.isEmpty()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Select valid module\n"));
        return;
    }
    // A row without a slot places nothing, and the views are refreshed all the same.
    if (slot_place_module(*device, current.row(), *chosen) == SlotPlacement::Refused) {
        // Only a refusal ends here with the views untouched; any other result goes on to the
        // refresh.
        DialogSeam::current().warning(this, placementTitle(),
                                      tr("当前模块不能插入模块到当前槽 %1:\n").arg(shown_text(chosen->Name)));
        return;
    }
    refreshAfterModuleChange();
}

void MainWindow::on_DeleteModule_clicked()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device || !moduleTypeAllowsPlacement(*device))
        return;
    const QModelIndex current = ui->ModuleView->currentIndex();
    if (!current.isValid() || device->Slots.vslot.isEmpty()) {
        DialogSeam::current().warning(this, tr("warning"), tr("Select valid slot\n"));
        return;
    }
    // A row without a module removes nothing, and the views are refreshed all the same.
    slot_remove_module(*device, current.row());
    refreshAfterModuleChange();
}

// ---------------------------------------------------------------------------------------------------------------
// Menus and the PDO entry editor on a catalogue module

void MainWindow::ModuleTreeCustomMenu(const QPoint &)
{
    if (!ui->ModuleTree->currentIndex().isValid())
        return;
    // The tree's Delete command leads through on_ModuleTree_delete() to the "not supported"
    // message and changes nothing.
    popupCommandMenu(this, {{tr("Delete"), [this] { on_ModuleTree_delete(); }}});
}

void MainWindow::on_ModuleTree_delete()
{
    // Catalogue modules cannot be removed; the command says so, as the entry commands do.
    on_mpdoContect_delete();
}

void MainWindow::mPdoContentViewCustomMenu(const QPoint &)
{
    if (!ui->mPdoContentView->currentIndex().isValid())
        return;
    popupCommandMenu(this, {{tr("modify"), [this] { on_mpdoContect_modify(); }},
                            {tr("Add"), [this] { on_mpdoContect_add(); }},
                            {tr("Delete"), [this] { on_mpdoContect_delete(); }}});
}

void MainWindow::on_mpdoContect_add()
{
    DialogSeam::current().warning(this, tr("warning"), tr("This function is not supported temporarily\n"));
}

void MainWindow::on_mpdoContect_delete()
{
    DialogSeam::current().warning(this, tr("warning"), tr("This function is not supported temporarily\n"));
}

// The checks run from the outside in, module, then PDO, then entry, and the first one missing is
// named, because each list depends on the choice before it.
void MainWindow::on_mPdoContentView_doubleClicked(const QModelIndex &)
{
    const char *missing = nullptr;
    if (!designatedCatalogueModule())
        missing = "Please select a module\n";
    else if (!ui->mPdoListView->currentIndex().isValid())
        missing = "Please select a module pdo\n";
    else if (!ui->mPdoContentView->currentIndex().isValid())
        missing = "Please select a module pdo content\n";
    if (missing) {
        DialogSeam::current().warning(this, tr("warning"), tr(missing));
        return;
    }
    openPdoEditor(QStringLiteral("module Pdo editor"), true, false);
}

// Reached from the context menu. Unlike the double click it judges the tree by its selection, not
// its current item, and recognises a group heading by its index having no parent. It also passes
// true as the editor's last argument, where the double click passes false.
void MainWindow::on_mpdoContect_modify()
{
    const QModelIndexList selected = ui->ModuleTree->selectionModel()->selectedIndexes();
    const char *missing = nullptr;
    if (selected.isEmpty())
        missing = "Please select a module pdo content\n";
    else if (!selected.first().parent().isValid())
        missing = "Please select a module\n";
    else if (!ui->mPdoListView->currentIndex().isValid())
        missing = "Please select a module pdo\n";
    else if (!ui->mPdoContentView->currentIndex().isValid())
        missing = "Please select a module pdo content\n";
    if (missing) {
        DialogSeam::current().warning(this, tr("warning"), tr(missing));
        return;
    }
    openPdoEditor(QStringLiteral("module Pdo editor"), true, true);
}
