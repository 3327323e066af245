#include "ui/devicetreewidget.h"

void DeviceTreeWidget::keyPressEvent(QKeyEvent *event)
{
    // Type-ahead (keyboardSearch) runs inside the base handler too, so comparing before and after covers every key.
    const QTreeWidgetItem *before = currentItem();
    const Qt::CheckState markBefore = before ? before->checkState(0) : Qt::Unchecked;
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem *after = currentItem();
    if (after != before)
        emit currentItemMovedByKey(after);
    else if (after && after->checkState(0) != markBefore)
        emit checkToggledByKey(after);
}
