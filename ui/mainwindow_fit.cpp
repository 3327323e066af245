// Texts that the fixed sizes of the form would cut: rows kept as tall as their text, long texts shown from their
// start with the whole text as a tool tip.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

namespace {

// Shows a cell's whole text as a tool tip when the view cuts it (the view shows its start, ending in "...");
// cells with a tool tip of their own and cells shown whole keep the default.
class CutTextToolTips : public QObject
{
public:
    explicit CutTextToolTips(QAbstractItemView *view) : QObject(view), view(view)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view->visualRect(index);
        if (!isCut(index, text, cell))
            return false;
        QToolTip::showText(help->globalPos(), text, view->viewport(), cell);
        return true;
    }

private:
    bool isCut(const QModelIndex &index, const QString &text, const QRect &cell) const
    {
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
        // The delegate keeps a margin on either side of the text.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        return metrics.horizontalAdvance(text) + margins > cell.width();
    }

    QAbstractItemView *view;
};

} // namespace

void MainWindow::setupFittingTexts()
{
    // Rows as tall as their text (the style's default is taller), so the General tab shows four sync managers and
    // three FMMUs at the window's minimum size without scrolling; the SM box has the larger share of the height
    // for its fourth row (the form's stretch 5 : 4).
    for (QTableView *view : {ui->SmView, ui->FmmuView})
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    connect(ui->comboBox_DeviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::showDeviceTypeStart);
    showDeviceTypeStart();
    // The device tree gives every item a tool tip of its own.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
        if (view != ui->DeviceTree)
            new CutTextToolTips(view);
    }
}

void MainWindow::showDeviceTypeStart()
{
    // The box is editable, so its line edit shows the end of a text longer than the box; its start says which type
    // it is, and the tool tip gives the whole text.
    QComboBox *types = ui->comboBox_DeviceType;
    types->lineEdit()->setCursorPosition(0);
    types->setToolTip(types->currentText());
}
