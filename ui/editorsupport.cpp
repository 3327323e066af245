#include "ui/editorsupport.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>

void popupCommandMenu(QWidget *parent, const QList<QPair<QString, std::function<void()>>> &commands)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &command : commands)
        QObject::connect(menu->addAction(command.first), &QAction::triggered, parent, command.second);
    menu->popup(QCursor::pos());
}

void widenColumnsToContents(QTableView *view)
{
    const int last = view->model()->columnCount() - 1;
    for (int column = 0; column < last; ++column) {
        const int needed = qMax(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                                view->horizontalHeader()->sectionSizeHint(column));
        if (needed > view->columnWidth(column))
            view->setColumnWidth(column, needed);
    }
}
