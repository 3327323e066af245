#pragma once
// Small helpers the three editor windows and the tabs that open them share: finding the main window's views by
// name, reading their current rows, addressing the captured device, the tabs' pop-up menus.

#include "model/xmlparsing.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QWidget>

#include <functional>

// The view of the given class and object name among the window's descendants, or null.
template <typename View> View *findViewOf(QWidget *window, const char *name)
{
    return window ? window->findChild<View *>(QLatin1String(name)) : nullptr;
}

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

// The device the two indices address in the loaded files, or null when they address none (any more).
inline struct_EtherCatDevice *deviceAt(int file, int device)
{
    if (file < 0 || file >= g_xmlfiledevices.size())
        return nullptr;
    QVector<struct_EtherCatDevice> &devices = g_xmlfiledevices[file].device;
    return device >= 0 && device < devices.size() ? &devices[device] : nullptr;
}

// Opens a pop-up menu of the given commands at the mouse cursor; the menu deletes itself when it closes.
void popupCommandMenu(QWidget *parent, const QList<QPair<QString, std::function<void()>>> &commands);

// Widens every column but the last (which stretches) that is narrower than its contents, so no text the view was
// just filled with is cut off; the widths the window set up stay the minimum.
void widenColumnsToContents(QTableView *view);
