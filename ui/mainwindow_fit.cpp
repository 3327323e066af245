// The window on the screen and texts that the fixed sizes of the form would cut: the window within the screen's
// available area, rows kept as tall as their text, a device tree as wide as its names, long texts shown from their
// start with the whole text as a tool tip.
#include "ui/mainwindow.h"
#include "ui_mainwindow.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

#include "ui/wholenames.h"

namespace {

// The form's own size, where the window opens when the screen has room.
constexpr QSize formSize(1400, 800);
// The smallest the window may be made, as on a 1024 × 600 netbook screen: every tab stays usable there (its tables
// scroll). The form's 1400 × 800 and a frame fit on no common laptop screen.
constexpr QSize leastSize(1024, 600);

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

// A table's rows as tall as its text (the style's default is taller). On a low window the table may get as short as
// its header and one row and scrolls to the rest, instead of overflowing the box it sits in.
void keepRowsAsTallAsText(QTableView *view)
{
    new FitToFont(view, [view] {
        const int row = view->fontMetrics().height() + 4;
        view->verticalHeader()->setDefaultSectionSize(row);
        view->setMinimumHeight(view->horizontalHeader()->sizeHint().height() + row + 2 * view->frameWidth());
    });
}

// A combo box's list that opens as wide as its longest text.
void keepListAsWideAsText(QAbstractItemView *view)
{
    new FitToFont(view, [view] {
        view->setMinimumWidth(view->sizeHintForColumn(0) + view->verticalScrollBar()->sizeHint().width());
    });
}

// A field that needs no more than its longest text as its least width. A line edit's own least width is the font's
// widest glyph, which a font of many scripts makes wider than a short value (DejaVu Sans under Windows: 48 pixels for
// a 9-pixel average).
void keepFieldNoWiderThan(QLineEdit *field, const QString &longest)
{
    new FitToFont(field, [field, longest] {
        // The line edit's inner margin (2 on either side), its text margins and the style's frame.
        const QMargins margins = field->textMargins();
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        const int whole =
            field->fontMetrics().horizontalAdvance(longest) + 4 + margins.left() + margins.right() + 2 * frame;
        field->setMinimumWidth(std::min(whole, field->minimumSizeHint().width()));
    });
}

// Fits the window again once the window system tells its real frame: X11 learns it from the window manager only
// after the window is shown, so the first fit assumed one.
class FitOnceFrameKnown : public QObject
{
public:
    FitOnceFrameKnown(MainWindow *window, const QRect &available, const QMargins &assumed)
        : QObject(window), window(window), available(available), used(assumed)
    {
        setObjectName(objectNameOfIt());
        window->installEventFilter(this);
    }
    static QString objectNameOfIt() { return QStringLiteral("fitOnceFrameKnown"); }
    // The area and frame of the latest fit, which a new frame is told against.
    void remember(const QRect &newAvailable, const QMargins &frame)
    {
        available = newAvailable;
        used = frame;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window manager frames the window before it is first drawn; a move or a resize may tell a new frame
        // later (another theme, another window manager).
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::Resize:
            break;
        default:
            return false;
        }
        const QMargins frame = mainwindow_known_frame(window);
        if (!frame.isNull() && frame != used) {
            used = frame;
            // Not inside the event that told it: the geometry changes once the event is handled.
            QMetaObject::invokeMethod(
                this, [this] { window->fitIntoScreen(available); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    MainWindow *window;
    QRect available;
    QMargins used;
};

} // namespace

QMargins mainwindow_known_frame(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

QSize mainwindow_minimum_size(const QRect &available)
{
    return leastSize.boundedTo(available.size());
}

QRect mainwindow_fitted_geometry(const QSize &wanted, const QRect &available)
{
    const QSize size = wanted.expandedTo(formSize).boundedTo(available.size());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
}

void MainWindow::fitIntoScreen(const QRect &available)
{
    // The frame the window system draws must fit too. Until the window system tells it (X11 learns it from the
    // window manager once the window is shown) a title bar of the style's height is assumed, and the window is
    // fitted again when the real frame is known; without a window manager there is none, and the strip stays free.
    create();
    const QMargins known = mainwindow_known_frame(this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QMargins frame = known.isNull() ? QMargins(0, titleBar, 0, 0) : known;
    const QRect inside = available.marginsRemoved(frame);
    setMinimumSize(mainwindow_minimum_size(inside));
    setGeometry(mainwindow_fitted_geometry(size(), inside));
    // Found by its name: it has no meta-object of its own to be found by its class.
    if (QObject *refit = findChild<QObject *>(FitOnceFrameKnown::objectNameOfIt(), Qt::FindDirectChildrenOnly))
        static_cast<FitOnceFrameKnown *>(refit)->remember(available, frame);
    else
        new FitOnceFrameKnown(this, available, frame);
}

void MainWindow::setupFittingTexts()
{
    // Rows as tall as their text and headers one line high, so the General tab shows six sync managers and four
    // FMMUs at the form's size without scrolling; the identity boxes take the height they need, the SM and FMMU
    // boxes share the rest (shareTableHeights).
    for (QTableView *view : {ui->SmView, ui->FmmuView})
        keepRowsAsTallAsText(view);
    // Tight gaps between the General tab's four boxes, so that on a 1024 × 600 window the SM and FMMU tables still
    // show their header and a row each.
    ui->verticalLayout_general->setSpacing(2);
    ui->verticalLayout_general->setContentsMargins(9, 3, 9, 3);
    connect(ui->comboBox_DeviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::showDeviceTypeStart);
    showDeviceTypeStart();
    // The box is narrower than the texts of the three coupler types: its list shows them whole.
    keepListAsWideAsText(ui->comboBox_DeviceType->view());
    // The Module tab's first row holds seven labels, fields and check boxes side by side: with tight gaps it fits a
    // window as narrow as 1024 pixels.
    ui->horizontalLayout_moduletop->setSpacing(3);
    // Its two fields take a module index (16 bits).
    for (QLineEdit *field : {ui->DetectModuleEdit, ui->ConfigModuleEdit})
        keepFieldNoWiderThan(field, QStringLiteral("0xFFFF"));
    // A drag of the splitter chooses the tree's width: loading more files no longer widens it.
    connect(ui->MainSplitter, &QSplitter::splitterMoved, this, [this] { treeWidthChosen = true; });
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

void MainWindow::fitTreeToNames()
{
    if (treeWidthChosen || !splitterPlaced)
        return; // the user's width, or the first show places the splitter and comes back here
    const QList<int> sizes = ui->MainSplitter->sizes();
    if (sizes.size() != 2)
        return;
    // The names count, not the filter line above them, which is as wide as the tree anyway.
    const int wanted = std::min(device_tree_names_width(ui->DeviceTree), width() * 2 / 5);
    if (wanted > sizes.at(0))
        ui->MainSplitter->setSizes({wanted, sizes.at(0) + sizes.at(1) - wanted});
}
