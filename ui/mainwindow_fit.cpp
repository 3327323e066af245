// The window on the screen and texts that the fixed sizes of the form would cut: the window within the screen's
// available area, rows kept as tall as their text, long texts shown from their start with the whole text as a
// tool tip.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

// The form's own size.
constexpr QSize formSize(1400, 800);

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

// Fits a widget to its font now and again whenever the font changes after the window is built.
class FitToFont : public QObject
{
public:
    FitToFont(QWidget *widget, std::function<void()> fit) : QObject(widget), fit(std::move(fit))
    {
        widget->installEventFilter(this);
        this->fit();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            fit();
        return false;
    }

private:
    std::function<void()> fit;
};

// A table's rows as tall as its text (the style's default is taller).
void keepRowsAsTallAsText(QTableView *view)
{
    new FitToFont(view, [view] { view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4); });
}

// A combo box's list that opens as wide as its longest text.
void keepListAsWideAsText(QAbstractItemView *view)
{
    new FitToFont(view, [view] {
        view->setMinimumWidth(view->sizeHintForColumn(0) + view->verticalScrollBar()->sizeHint().width());
    });
}

} // namespace

QSize mainwindow_minimum_size(const QRect &available)
{
    return formSize.boundedTo(available.size());
}

QRect mainwindow_fitted_geometry(const QSize &wanted, const QRect &available)
{
    const QSize size = wanted.expandedTo(formSize).boundedTo(available.size());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
}

void MainWindow::fitIntoScreen(const QRect &available)
{
    // The frame the window system draws must fit too. Where the platform knows it only once the window is shown
    // (X11 learns it from the window manager), it counts as none, and the window manager keeps the frame on the
    // screen.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect inside = available.marginsRemoved(frame);
    setMinimumSize(mainwindow_minimum_size(inside));
    setGeometry(mainwindow_fitted_geometry(size(), inside));
}

void MainWindow::setupFittingTexts()
{
    // Rows as tall as their text and headers one line high, so the General tab shows six sync managers and four
    // FMMUs at the form's size without scrolling; the identity boxes take the height they need, the SM and FMMU
    // boxes share the rest (shareTableHeights).
    for (QTableView *view : {ui->SmView, ui->FmmuView})
        keepRowsAsTallAsText(view);
    connect(ui->comboBox_DeviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::showDeviceTypeStart);
    showDeviceTypeStart();
    // The box is narrower than the texts of the three coupler types: its list shows them whole.
    keepListAsWideAsText(ui->comboBox_DeviceType->view());
    // The device tree gives every item a tool tip of its own.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
        if (view != ui->DeviceTree)
            new CutTextToolTips(view);
    }
}

void MainWindow::shareTableHeights()
{
    // The SM and FMMU boxes share the height the identity boxes leave as their tables need it: a row for each sync
    // manager or FMMU, and about two more for the header and the box's title.
    QBoxLayout *general = ui->verticalLayout_general;
    general->setStretch(general->indexOf(ui->groupBox_3), device_sm_model.rowCount() + 2);
    general->setStretch(general->indexOf(ui->groupBox_5), device_fmmu_model.rowCount() + 2);
}

void MainWindow::showDeviceTypeStart()
{
    // The box is editable, so its line edit shows the end of a text longer than the box; its start says which type
    // it is, and the tool tip gives the whole text.
    QComboBox *types = ui->comboBox_DeviceType;
    types->lineEdit()->setCursorPosition(0);
    types->setToolTip(types->currentText());
}
