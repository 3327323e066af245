#pragma once
// Small helpers the three editor windows and the tabs that open them share: reading the current rows of the main
// window's views, addressing the captured device, the tabs' pop-up menus, and the rows of the PDO and entry lists,
// which the Process Data and Module tabs show alike.

#include "derive/viewrows.h"
#include "model/globals.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QList>
#include <QTableView>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QStandardItem;
class QStandardItemModel;

// The row of the view's current index; -1 without a view or a valid current index.
inline int currentRowOf(const QAbstractItemView *view)
{
    if (!view)
        return -1;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The row of the first selected index of the view; -1 when nothing valid is selected.
inline int firstSelectedRowOf(const QAbstractItemView *view)
{
    if (!view || !view->selectionModel())
        return -1;
    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    return !selected.isEmpty() && selected.first().isValid() ? selected.first().row() : -1;
}

// Opens a pop-up menu of the given commands at the mouse cursor; the menu deletes itself when it closes.
void popupCommandMenu(QWidget *parent, const QList<QPair<QString, std::function<void()>>> &commands);

// Widens every column but the last (which stretches) that is narrower than its contents, so no text the view was
// just filled with is cut off; the widths the window set up stay the minimum.
void widenColumnsToContents(QTableView *view);

// Cells of the tabs' tables: a text; the hex text of xmlGetStringuint ("0x00" for 0, else "0x1c12"); a number in
// decimal; a byte.bit value with two decimals (2.1 as 2.10, 6 as 6.00).
QStandardItem *textCell(const QString &text);
QStandardItem *hexCell(std::uint32_t value);
QStandardItem *decimalCell(qint64 value);
QStandardItem *byteBitCell(float value);

// The six cells of a PDO list row: Index (the hex text of `shownIndex`), Size, Name, Flags ("F" fixed, "M"
// mandatory), SM (empty when unassigned) and SU. The caller colours them and appends them to its model.
QList<QStandardItem *> pdoListCells(const PdoRow &pdo, std::uint32_t shownIndex);

// Refills an entry list with the entries of `pdo`: all rows go, then `label` names the PDO as "(0x1a00)", one row
// per entry follows, and the end row, whose only cell "Offs" says where the next entry would start. A PDO without
// entries leaves the list empty; an invalid `pdo` (a row beyond the PDO lists) also leaves the label as it was.
void showPdoEntries(QStandardItemModel &model, QLabel *label, const PdoRow &pdo);
