#pragma once
// The device tree: a QTreeWidget that reports what the keyboard did to it, so the window can show the item the
// keyboard makes current exactly as a click on it does, and spread a mark toggled with the space key as a click on
// the check box spreads it. Mouse clicks reach the window through itemClicked as on any QTreeWidget.

#include <QTreeWidget>

class DeviceTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

signals:
    // A key (arrows, Home/End, Page keys, type-ahead) made another item current; nullptr when none is.
    void currentItemMovedByKey(QTreeWidgetItem *item);
    // A key (space) changed the check mark of the current item.
    void checkToggledByKey(QTreeWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
