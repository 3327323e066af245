// The CoE tab: the selected device's object dictionary, one row per object and, below it, the sub-index rows
// worked out from the object's data type (derive/coerows.h).
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include "derive/coerows.h"
#include "derive/showntext.h"

namespace {

enum CoeColumn
{
    IndexColumn,
    NameColumn,
    FlagsColumn,
    BitSizeColumn,
    TypeColumn,
    ValueColumn,
};

void setRowTexts(QTreeWidgetItem *item, const CoeRow &row)
{
    item->setText(IndexColumn, row.index);
    item->setText(NameColumn, shown_text(row.name));
    item->setText(FlagsColumn, row.flags);
    item->setText(BitSizeColumn, row.bitSize);
    item->setText(TypeColumn, shown_text(row.type));
    item->setText(ValueColumn, shown_text(row.value));
}

CoeRow rowTexts(const QTreeWidgetItem *item)
{
    return {item->text(IndexColumn),   item->text(NameColumn), item->text(FlagsColumn),
            item->text(BitSizeColumn), item->text(TypeColumn), item->text(ValueColumn)};
}

void addSubIndexItems(QTreeWidgetItem *objectItem, const QVector<CoeRow> &subIndices)
{
    for (const CoeRow &row : subIndices)
        setRowTexts(new QTreeWidgetItem(objectItem), row);
}

} // namespace

void MainWindow::device_CoE_display()
{
    const struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    ui->CoeTree->clear();
    for (const CoeObjectRows &rows : coe_dictionary_rows(*device)) {
        auto *item = new QTreeWidgetItem(ui->CoeTree);
        setRowTexts(item, rows.object);
        addSubIndexItems(item, rows.subIndices);
        item->setExpanded(true);
    }
    fitCoeColumns();
}

// Fills one object's item with the rows of its data type, for a caller that builds the tree item by item; the tab
// itself takes its rows whole from coe_dictionary_rows, and no part of the program calls this today.
void MainWindow::device_datatypeScan(const QString &indexstr, const QByteArray &Type, QTreeWidgetItem *item)
{
    const struct_EtherCatDevice *device = selectedDevice();
    if (!device || !item)
        return;
    CoeObjectRows rows{rowTexts(item), {}};
    coe_datatype_rows(*device, indexstr, Type, rows);
    item->setText(ValueColumn, shown_text(rows.object.value));
    addSubIndexItems(item, rows.subIndices);
}

// The description of one object of the shown device, for a caller that holds the window rather than the device
// (over coe_object_info, which the rows of the tab use directly; no part of the program calls this today).
struct_ObjectInfo MainWindow::device_objectInfo(unsigned index, unsigned SubIdx)
{
    const struct_EtherCatDevice *device = selectedDevice();
    return device ? coe_object_info(*device, index, SubIdx) : struct_ObjectInfo();
}

// The size of a data type of the shown device, for a caller that holds the window rather than the device (over
// coe_datatype_size, which the rows of the tab use directly; no part of the program calls this today).
int MainWindow::device_datatypeSize(const QByteArray &Type)
{
    const struct_EtherCatDevice *device = selectedDevice();
    return device ? coe_datatype_size(*device, Type) : 0;
}

void MainWindow::fitCoeColumns()
{
    // "0x1c12:01" and "STRING(32)" say what a row is only whole: the index and type columns grow to their texts and
    // keep their width from one device to the next, so the columns do not jump while the user goes through a list.
    QTreeWidget *tree = ui->CoeTree;
    for (const int column : {IndexColumn, TypeColumn}) {
        const int shown = tree->columnWidth(column);
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, std::max(shown, tree->columnWidth(column)));
    }
}
