#include "ui/editorsupport.h"

#include <QCursor>
#include <QMenu>

void popupCommandMenu(QWidget *parent, const QList<QPair<QString, std::function<void()>>> &commands)
{
    auto *menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &command : commands)
        QObject::connect(menu->addAction(command.first), &QAction::triggered, parent, command.second);
    menu->popup(QCursor::pos());
}
