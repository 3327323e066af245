/*
 * Builds the main window's frame and runs its device list and General tab. File commands turn
 * chosen paths into load requests, while drops go through openInputs; the records end up in
 * g_xmlfiledevices, from which DeviceDisplayUpdate rebuilds the tree item by item. A click on an
 * item sets currentfileindex and currentdeviceindex, and device_information_display then stores
 * the fields of the device shown before, empties the panels and fills them from the new one.
 * shownDevice is kept apart from the two indices, because a delete or a context menu can move the
 * indices while the panels show something else.
 */
#include "ui/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#include "derive/driveaxes.h"
#include "derive/showntext.h"
#include "esi/xmlcharconversion.h"
#include "esi/xmlparsing.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlimport.h"
#include "ui/devicefilter.h"
#include "ui/dialogseam.h"
#include "ui/loadworker.h"
#include "ui/shownnames.h"
#include "ui/systemreason.h"
#include "ui_mainwindow.h"

namespace {

// The box titles are plain literals outside tr(), so they stay the same in every language of the
// window.
const QString xmlTitle = QStringLiteral("xml parser");
const QString oxlTitle = QStringLiteral("oxl parser");

// The General tab's numbers are written with this and edited ones are read back with
// numberFromText, so the two must agree on one text form: an untouched field has to give back the
// value it was filled from.
QString hexText(std::uint32_t value)
{
    return xmlGetStringuint(value);
}

// The result is 32 bits wide, while the device fields filled from it hold 16, so the callers cast
// it down and keep the low half.
std::uint32_t numberFromText(const QString &text)
{
    return xmlGetuintString(text);
}

// How the frame styles one table view: what the view does with its columns and rows besides the widths.
enum TableOption : unsigned
{
    StretchSections = 1u << 0,
    FitColumns = 1u << 1,
    FitRows = 1u << 2,
    MinimumHeight = 1u << 3,
    ContextMenu = 1u << 4,
    OneLineHeader = 1u << 5, // a header one text line high, leaving the height to the rows
};

// One row of the set-up table: labels and widths are matched to columns by position. There may be
// fewer widths than labels; a column without one keeps the width it has, and the last section
// stretches anyway. View and model are only pointed to, not owned.
struct TableSetup
{
    QTableView *view;
    QStandardItemModel *model;
    QStringList labels;
    QVector<int> widths;
    unsigned options;
};

// The model gets its columns and the view gets the model before any width is set, because a width
// can be given only to a section that exists.
void setupTableView(const TableSetup &setup)
{
    QTableView *view = setup.view;
    setup.model->setColumnCount(setup.labels.size());
    setup.model->setHorizontalHeaderLabels(setup.labels);
    view->setModel(setup.model);

    QHeaderView *header = view->horizontalHeader();
    // The padded header is the default; OneLineHeader leaves the rule out of the style sheet. As
    // em follows the font, the padded height grows with the larger font of wide screens.
    const QLatin1String height(setup.options & OneLineHeader ? "" : "min-height:2.5em;");
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background:grey; color:black;%1}").arg(height));
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    if (setup.options & StretchSections)
        header->setSectionResizeMode(QHeaderView::Stretch);
    if (setup.options & FitColumns)
        view->resizeColumnsToContents();
    if (setup.options & FitRows)
        view->resizeRowsToContents();
    // These come after the fitting to contents, so a listed width wins over the fitted one and a
    // column beyond the list keeps the fitted one.
    for (int column = 0; column < setup.widths.size(); ++column)
        view->setColumnWidth(column, setup.widths.at(column));
    if (setup.options & MinimumHeight)
        view->setMinimumHeight(30);
    // Without this policy the view does not emit customContextMenuRequested, and the menu handler
    // connected in the constructor would not run.
    if (setup.options & ContextMenu)
        view->setContextMenuPolicy(Qt::CustomContextMenu);
}

// Each byte becomes one character, which suits ASCII captions; a caption with Chinese text would
// need another conversion, as its UTF-8 bytes would turn into separate wrong characters.
QStringList labels(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

} // namespace

// A 1366 × 768 screen gives 751.3 × 460.8, so the window opens at 751 × 460 before the minimum
// size is applied.
QSize mainwindow_start_size(const QRect &screen)
{
    // Truncated toward zero, as the products are computed in floating point.
    return QSize(static_cast<int>(screen.width() * 0.55), static_cast<int>(screen.height() * 0.6));
}

// The limit itself still takes the smaller font: a screen 3840 wide gets 12 points and one 4096
// wide gets 14.
int mainwindow_font_point_size(const QRect &screen)
{
    return screen.width() > 4089 ? 14 : 12;
}

// The order matters in places: setupUi creates the widgets that the later steps reach through ui,
// and slots on one signal run in the order they were connected. The form's handlers are attached
// before the set-up functions run, so they already hear signals that filling a box sends.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    QFont treeFont = font();
    treeFont.setWeight(12); // extra light, for the module and dictionary trees
    ui->setupUi(this);
    connectFormSignals();

    connectDeviceTree();
    // Without this Qt delivers neither dragEnterEvent nor dropEvent to the window.
    setAcceptDrops(true);
    setupTableViews();
    setupTrees(treeFont);
    setupDeviceTypes();
    connectDeleteKeys();
    setupDeviceFilter();
    setupFittingTexts();
    connectDeviceTreeKeys();
    setupLanguageMenu();
    setupLibraryMenu();

    // --- Process data tab connections ---
    connect(ui->SmView, &QWidget::customContextMenuRequested, this, &MainWindow::SmViewCustomMenu);
    connect(ui->PdoContentView, &QWidget::customContextMenuRequested, this, &MainWindow::PdoContentViewCustomMenu);

    // --- Startup tab connections ---
    connect(ui->StartupView, &QWidget::customContextMenuRequested, this, &MainWindow::StartupViewCustomMenu);

    // --- Module tab connections ---
    connect(ui->ModuleView, &QAbstractItemView::clicked, this, &MainWindow::device_slot_clicked);
    // A second handler on the module views' clicks: ModuleTree also reports currentItemChanged,
    // connected in connectFormSignals, which comes on keyboard moves too, while itemClicked comes
    // on every click, even on the item that is already current.
    connect(ui->ModuleTree, &QTreeWidget::itemClicked, this, &MainWindow::on_Module_TreeClick);
    connect(ui->ModuleTree, &QWidget::customContextMenuRequested, this, &MainWindow::ModuleTreeCustomMenu);
    connect(ui->mPdoContentView, &QWidget::customContextMenuRequested, this, &MainWindow::mPdoContentViewCustomMenu);

    // --- CoE tab connections ---

    // --- Export connections ---
    connect(ui->actionexport, &QAction::triggered, this, &MainWindow::device_export_triggered);
}

// Defaulted here and not in the header, because the unique_ptr deletes a Ui::MainWindow, which the
// header only forward-declares; its full definition comes from ui_mainwindow.h.
MainWindow::~MainWindow() = default;

// The handlers named on_<child>_<signal>. The form makes no connections by name (it would warn of every other
// slot that starts with "on_"), so they are made here, in the order the form would make them.
void MainWindow::connectFormSignals()
{
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::on_actionAbout_triggered);
    connect(ui->actionInPort_oxl, &QAction::triggered, this, &MainWindow::on_actionInPort_oxl_triggered);
    // The text is taken over when Return is pressed or the field loses the focus, not at each
    // keystroke, so half-typed numbers do not reach the device.
    connect(ui->DriveAxies, &QLineEdit::editingFinished, this, &MainWindow::on_DriveAxies_editingFinished);
    // QOverload names the int form because Qt 5 has a second currentIndexChanged that carries the
    // text. The signal also comes when code changes the entry, which device_information_display
    // counts on.
    connect(ui->comboBox_DeviceType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::on_comboBox_DeviceType_currentIndexChanged);
    connect(ui->comboBox_Dc, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::on_comboBox_Dc_currentIndexChanged);
    // Setting the box from code emits this signal as well, whenever the state really changes, so
    // the handler does not run for user clicks alone.
    connect(ui->DownlaodCfg, &QCheckBox::stateChanged, this, &MainWindow::on_DownlaodCfg_stateChanged);
    connect(ui->SmView, &QAbstractItemView::doubleClicked, this, &MainWindow::on_SmView_doubleClicked);
    connect(ui->SyncManagerView, &QAbstractItemView::clicked, this, &MainWindow::on_SyncManagerView_clicked);
    connect(ui->PdoListView, &QAbstractItemView::clicked, this, &MainWindow::on_PdoListView_clicked);
    connect(ui->PdoContentView, &QAbstractItemView::doubleClicked, this, &MainWindow::on_PdoContentView_doubleClicked);
    connect(ui->StartupView, &QAbstractItemView::doubleClicked, this, &MainWindow::on_StartupView_doubleClicked);
    // ModuleView's click has a second slot, device_slot_clicked, connected later in the
    // constructor; this one therefore runs first.
    connect(ui->ModuleView, &QAbstractItemView::clicked, this, &MainWindow::on_ModuleView_clicked);
    connect(ui->ModuleTree, &QTreeWidget::currentItemChanged, this, &MainWindow::on_ModuleTree_currentItemChanged);
    connect(ui->InsertModule, &QAbstractButton::clicked, this, &MainWindow::on_InsertModule_clicked);
    connect(ui->DeleteModule, &QAbstractButton::clicked, this, &MainWindow::on_DeleteModule_clicked);
    connect(ui->mPdoListView, &QAbstractItemView::clicked, this, &MainWindow::on_mPdoListView_clicked);
    connect(ui->mPdoContentView, &QAbstractItemView::doubleClicked, this,
            &MainWindow::on_mPdoContentView_doubleClicked);
}

void MainWindow::connectDeviceTree()
{
    connect(ui->actionimport, &QAction::triggered, this, &MainWindow::device_import_triggered);
    ui->DeviceTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->DeviceTree, &QWidget::customContextMenuRequested, this, &MainWindow::slotCustomContextMenu);
    // The selection runs before the check marks are propagated.
    connect(ui->DeviceTree, &QTreeWidget::itemClicked, this, &MainWindow::device_information_display);
    // Down first, then up: the children take over the clicked item's state before the ancestors'
    // states are counted from their children. Both functions return quickly when the click changed
    // no tick.
    connect(ui->DeviceTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        device_checked_updata(item);
        device_checkedparent_updata(item);
    });
}

void MainWindow::connectDeleteKeys()
{
    // Parentless actions added to the window, so the keys work wherever the focus is.
    for (const QKeySequence &key : {QKeySequence(QStringLiteral("Del")), QKeySequence(QStringLiteral("Backspace"))}) {
        // The window is the parent and deletes the actions with itself; addAction below is what
        // makes their shortcuts active in the window.
        auto *action = new QAction(this);
        action->setShortcut(key);
        addAction(action);
        connect(action, &QAction::triggered, this, &MainWindow::device_delete);
    }
}

void MainWindow::setupTableViews()
{
    // Shared by PdoContentView and mPdoContentView, so a column added for one appears in the other
    // and needs its label and its width at the same position.
    const QVector<int> contentWidths{85, 85, 85, 185, 85, 85, 85};
    const QStringList contentLabels = labels({"Index", "Size", "Offs", "Name", "Type", "Linkto", "Default"});
    // Each row gives view, model, labels, widths and options in the order of TableSetup's members.
    // The models are members of the window, so they outlive this local array.
    const TableSetup setups[] = {
        {ui->FmmuView,
         &device_fmmu_model,
         labels({"Name", "Sm", "Su", "Oponly"}),
         {180, 180, 180, 180},
         StretchSections | FitColumns | OneLineHeader},
        {ui->SmView,
         &device_sm_model,
         labels({"Sm", "StartAddress", "length", "Data", "MinSize", "MaxSize", "DefaultSize"}),
         {30, 180, 180, 180, 180, 180},
         StretchSections | FitColumns | MinimumHeight | ContextMenu | OneLineHeader},
        {ui->SyncManagerView,
         &device_sync_model,
         labels({"SM", "Size", "Type"}),
         {45, 45, 88},
         FitColumns | MinimumHeight},
        {ui->PdoListView,
         &device_pdo_model,
         labels({"Index", "Size", "Name", "Flags", "SM", "SU"}),
         {85, 85, 250, 80, 80},
         MinimumHeight},
        {ui->StartupView,
         &device_startup_model,
         labels({"Transition", "Protocol", "Index", "Datalen", "Data", "Comment", "bIfCA"}),
         {85, 85, 85, 85, 250, 250, 50},
         FitColumns | FitRows | MinimumHeight | ContextMenu},
        {ui->ModuleView,
         &device_slots_model,
         labels({"Slot", "Module", "ModuleIdent"}),
         {150, 150, 150},
         FitColumns | FitRows | MinimumHeight},
        {ui->PdoAssignView,
         &device_pdoassignment_model,
         labels({"Index", "Enable"}),
         {85, 50},
         FitColumns | FitRows | MinimumHeight},
        {ui->PdoContentView, &device_pdocontent_model, contentLabels, contentWidths,
         FitColumns | FitRows | MinimumHeight | ContextMenu},
        {ui->mPdoListView,
         &device_mpdo_model,
         labels({"Index", "Size", "Name", "Flags", "SM", "SU"}),
         {60, 50, 180, 50, 50, 50},
         MinimumHeight},
        {ui->mPdoContentView, &device_mpdocontent_model, contentLabels, contentWidths,
         FitColumns | FitRows | MinimumHeight | ContextMenu},
    };
    for (const TableSetup &setup : setups)
        setupTableView(setup);
}

void MainWindow::setupTrees(const QFont &treeFont)
{
    // Long device names stay readable: the column takes its contents' width and the tree scrolls sideways.
    ui->DeviceTree->header()->setStretchLastSection(false);
    ui->DeviceTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui->ModuleTree->setColumnWidth(0, 200);
    ui->ModuleTree->setColumnWidth(1, 100);
    ui->ModuleTree->setFont(treeFont);
    ui->ModuleTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The loop below has its own count of 4; a further column needs both the width and the count
    // changed.
    const int coeWidths[] = {120, 250, 80, 80};
    for (int column = 0; column < 4; ++column)
        ui->CoeTree->setColumnWidth(column, coeWidths[column]);
    ui->CoeTree->setFont(treeFont);
}

void MainWindow::setupDeviceTypes()
{
    // Entry k shows device type k and holds it as its data.
    const QString texts[OXL_DEVICE_TYPE_ManualIOBlock + 1] = {
        tr("1:IOBlock(单IO模块)"),
        tr("2:SingleDriver(单电机)"),
        tr("3:MultiDriver(多电机)"),
        tr("4:耦合器支持上电识别模块，有F050字典，不需要预置"),
        tr("5:特殊设备,手动插入模块，和耦合器本身成整体设备"),
        tr("6:耦合器不能识别模块，需要预置手动插入模块，没有F050字典"),
    };
    // The type is kept as the entry's data, so the display finds the entry with findData and the
    // handler reads the type with itemData, neither relying on the position. Adding the first
    // entry to an empty box makes it current and runs the type handler, which leaves at once when
    // no device is selected.
    for (int type = OXL_DEVICE_TYPE_IOBlock; type <= OXL_DEVICE_TYPE_ManualIOBlock; ++type)
        ui->comboBox_DeviceType->addItem(texts[type], type);
}

// ---------------------------------------------------------------------------------------------------------------
// Selection

struct_FilenameDevice *MainWindow::selectedFile() const
{
    return loaded_file_at(currentfileindex);
}

// Looked up afresh at each call from the two indices. Do not keep the pointer across anything that
// may change the list, such as a delete, a load or a dialog that lets events run; ask again, as
// device_information_display does.
struct_EtherCatDevice *MainWindow::selectedDevice() const
{
    return loaded_device_at(currentfileindex, currentdeviceindex);
}

// The tree has two levels, files and their devices, so an item's place is its own and its parent's
// index. The third device below the second file gives (1, 2), the second file itself (1, -1). If
// the file item is not found the indices stay untouched; if only the device is not, the file stays
// selected with device -1.
bool MainWindow::selectFromItem(QTreeWidgetItem *item)
{
    QTreeWidgetItem *fileItem = item->parent() ? item->parent() : item;
    const int fileIndex = ui->DeviceTree->indexOfTopLevelItem(fileItem);
    if (fileIndex < 0)
        return false;
    currentfileindex = fileIndex;
    // Reset before the device is looked for, so that a device index belonging to another file
    // cannot survive next to the new file index.
    currentdeviceindex = -1;
    if (fileItem == item)
        return true;
    const int deviceIndex = fileItem->indexOfChild(item);
    if (deviceIndex < 0)
        return false;
    currentdeviceindex = deviceIndex;
    return true;
}

QVector<QPair<int, int>> MainWindow::tickedDevicePositions() const
{
    // The tree and the list are matched by position, so the answer holds for the tree as last
    // rebuilt.
    return device_tree_ticked_positions(ui->DeviceTree, g_xmlfiledevices);
}

// ---------------------------------------------------------------------------------------------------------------
// Loading files

void MainWindow::reportEsiLoad(const QString &path, const EsiLoadResult &result)
{
    // Without a default case, a compiler with switch warnings on can point out a status added
    // later that has no box here.
    switch (result.status) {
    case EsiLoadResult::Loaded:
        break;
    case EsiLoadResult::CannotRead:
    case EsiLoadResult::TooLarge: // "file too large to load" in place of the system's error text
        // Both texts go into one arg() call, which replaces all the markers in a single pass. With
        // chained calls, a path that contains \"%2\" would take the place meant for the error
        // text.
        DialogSeam::current().warning(
            this, xmlTitle,
            tr("The file cannot be read %1:\n%2.").arg(QDir::toNativeSeparators(path), result.errorText));
        break;
    case EsiLoadResult::NotWellFormed:
        DialogSeam::current().information(
            window(), xmlTitle,
            tr("XML Field format error， 行:%1, 列:%2:\n%3")
                .arg(QString::number(result.line), QString::number(result.column), result.errorText));
        break;
    case EsiLoadResult::NotEtherCat:
        DialogSeam::current().warning(this, xmlTitle, tr("this xml file not is ethercat xml\n"));
        break;
    }
}

void MainWindow::reportOxlImport(const QString &path, const LoadOutcome &outcome)
{
    const OxlImportResult &result = outcome.oxl;
    const QString nativePath = QDir::toNativeSeparators(path);
    // A status not named in this chain shows no box, so a complete import ends silently.
    if (result.status == OxlImportResult::CannotOpen)
        DialogSeam::current().warning(
            this, oxlTitle,
            with_system_reason(tr("File open failure again %1:\n Unknown ecoding error.").arg(nativePath),
                               result.systemReason));
    else if (result.status == OxlImportResult::TooLarge)
        DialogSeam::current().warning(this, oxlTitle,
                                      tr("The file cannot be read %1:\n%2.").arg(nativePath, result.reason));
    else if (result.status == OxlImportResult::StoppedEarly)
        // The exports before the fault are imported; the user learns why the rest is missing.
        DialogSeam::current().warning(
            this, oxlTitle, tr("The oxl file was not read to its end %1:\n%2\n").arg(nativePath, result.reason));
}

void MainWindow::reportLoad(const LoadRequest &request, const LoadOutcome &outcome)
{
    // The kind decides which half of the outcome is read: esi for an ESI request, oxl for an OXL
    // one. An unsupported file has no result to look at, so its box is built from the path alone.
    switch (request.kind) {
    case LoadRequest::Esi:
        reportEsiLoad(request.path, outcome.esi);
        break;
    case LoadRequest::Oxl:
        reportOxlImport(request.path, outcome);
        break;
    case LoadRequest::Unsupported:
        DialogSeam::current().warning(
            this, xmlTitle, tr("The file unsupport be read %1:\n").arg(QDir::toNativeSeparators(request.path)));
        break;
    }
}

void MainWindow::device_import_triggered()
{
    const QStringList paths =
        DialogSeam::current().openFiles(this, tr("文件对话框！"), dialogStart(esiFolderKey), tr("XML文件(*xml)"));
    // Leaving the dialog without a choice still rebuilds the tree, which brings in files that an
    // earlier command read before it stopped at a failure.
    if (paths.isEmpty()) {
        DialogSeam::current().warning(this, xmlTitle, tr("Please select a xml file to open"));
        DeviceDisplayUpdate();
        return;
    }
    // The command stops at the first failing file without rebuilding the tree; the files read before it are
    // listed at the next rebuild.
    rememberOpened(paths, InputKind::Esi);
    loadFiles(load_requests(paths, LoadRequest::Esi), StopAtFirstFailure);
}

void MainWindow::on_actionInPort_oxl_triggered()
{
    const QStringList paths =
        DialogSeam::current().openFiles(this, tr("文件对话框！"), dialogStart(oxlFolderKey), tr("OXL文件(*oxl)"));
    if (paths.isEmpty()) {
        DialogSeam::current().warning(this, oxlTitle, tr("Please select a oxl file to open"));
        DeviceDisplayUpdate();
        return;
    }
    // The paths are remembered before loading starts, so a file that then fails to load has been
    // passed on as well. The kind given is the one of the command, whatever the file's name says.
    rememberOpened(paths, InputKind::Oxl);
    loadFiles(load_requests(paths, LoadRequest::Oxl), ReportEveryFailure);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the presence of URLs is checked, not the kind of file; which of them can be opened is
    // decided after the drop. A drag that is not accepted here leads to no drop.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    qDebug().noquote() << tr("无效文件哦");
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!data->hasUrls()) {
        DialogSeam::current().warning(this, QStringLiteral("warning"), tr("file does not exist\n"));
        return;
    }
    event->acceptProposedAction();
    // toLocalFile gives an empty string for a URL that is not a local file; openDroppedFiles
    // filters those out, so they are not handled here.
    QStringList paths;
    for (const QUrl &url : data->urls())
        paths << url.toLocalFile();
    openDroppedFiles(paths);
}

void MainWindow::openDroppedFiles(const QStringList &paths)
{
    QStringList local;
    for (const QString &path : paths) {
        if (!path.isEmpty()) // not a local file
            local << path;
    }
    openInputs(local);
}

// ---------------------------------------------------------------------------------------------------------------
// Device tree

void MainWindow::DeviceDisplayUpdate()
{
    // A rebuild asked for while one lets the event loop run (a load that ended meanwhile) starts it again once the
    // running one has reached its end, so the tree always ends as the list is.
    if (rebuildingTree) {
        // The nested call does no work of its own, it only leaves the request for the outer loop.
        // Rebuilding here would clear the filter index while the outer call is still filling it.
        treeRebuildAgain = true;
        return;
    }
    rebuildingTree = true;
    do {
        // Cleared before the rebuild and not after it, so that a request that arrives during the
        // rebuild is still set when the loop condition is tested.
        treeRebuildAgain = false;
        rebuildDeviceTree();
    } while (treeRebuildAgain);
    rebuildingTree = false;
    // Fresh items are all shown, as an empty filter shows them.
    if (!ui->DeviceFilter->text().trimmed().isEmpty())
        applyDeviceFilter();
    fitTreeToNames();
}

// Item i must stand for file i and child j for its device j, since selectFromItem turns positions
// straight into list indices; every file therefore gets an item, even one without devices.
// deviceFilterIndex is filled in step with the file items. The selection indices and the panels
// are left alone.
void MainWindow::rebuildDeviceTree()
{
    ui->DeviceTree->clear();
    deviceFilterIndex.clear();
    // The items are made away from the tree, in pieces with the event loop running between them, so the window keeps
    // repainting while a library of tens of thousands of devices is listed; no user input is taken meanwhile. They
    // join the tree at once, which lays it out once.
    QList<QTreeWidgetItem *> fileItems;
    int pieceItems = 0;
    // The size is read again at each turn, because the events run below may let a load or another
    // command change the list.
    for (int fileIndex = 0; fileIndex < g_xmlfiledevices.size() && !treeRebuildAgain; ++fileIndex) {
        // The count is tested between files, so one file is never split. With files of 1500
        // devices each, the count is 1501 after the first and 3002 after the second, and the pause
        // comes before the third.
        if (pieceItems >= kTreePieceItems) {
            pieceItems = 0;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // A request made during the pause ends this pass, and the index is checked again
            // because the list may have become shorter.
            if (treeRebuildAgain || fileIndex >= g_xmlfiledevices.size())
                break;
        }
        // The reference is taken after the pause and ends with this turn, so it is not held while
        // events could move the list's records.
        const struct_FilenameDevice &file = g_xmlfiledevices.at(fileIndex);
        auto *fileItem = new QTreeWidgetItem(QStringList(shown_file_name(file)));
        fileItem->setCheckState(0, Qt::Checked);
        fileItem->setToolTip(0, file_item_tool_tip(file));
        for (const struct_EtherCatDevice &device : file.device) {
            auto *deviceItem = new QTreeWidgetItem(fileItem, QStringList(shown_name(device)));
            deviceItem->setCheckState(0, Qt::Checked);
            deviceItem->setToolTip(0, device_item_tool_tip(device, file));
        }
        fileItems.append(fileItem);
        deviceFilterIndex.append(file);
        pieceItems += 1 + file.device.size();
    }
    if (treeRebuildAgain) {
        // The items have not joined the tree, so they are still this function's to delete; each
        // file item takes its device items with it. The half-filled filter index is cleared at the
        // start of the next pass, which DeviceDisplayUpdate begins at once.
        qDeleteAll(fileItems);
        return;
    }
    // From here the tree owns the items.
    ui->DeviceTree->addTopLevelItems(fileItems);
    // Expanding is done after the items have joined, since an item outside a tree has no view to
    // keep that state.
    for (QTreeWidgetItem *fileItem : fileItems)
        fileItem->setExpanded(true);
}

void MainWindow::device_checked_updata(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const Qt::CheckState state = item->checkState(0);
    // A partial mark only sums up what the children hold, so it gives no state to pass down; the
    // children keep their own.
    if (state == Qt::PartiallyChecked)
        return;
    for (int index = 0; index < item->childCount(); ++index) {
        QTreeWidgetItem *child = item->child(index);
        child->setCheckState(0, state);
        if (child->childCount() > 0)
            device_checked_updata(child);
    }
}

// Walks from the item towards the root and derives each parent from its direct children: all
// checked gives checked, none checked or partial gives unchecked, and anything else gives partial.
// With three devices of which two are ticked, checked is 2 of 3 and the file becomes partial. A
// null or top-level item has no parent and changes nothing.
void MainWindow::device_checkedparent_updata(QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *parent = item ? item->parent() : nullptr; parent; parent = parent->parent()) {
        const int children = parent->childCount();
        int checked = 0;
        int partial = 0;
        for (int index = 0; index < children; ++index) {
            const Qt::CheckState state = parent->child(index)->checkState(0);
            // The comparison adds 1 or 0, so both counters are filled without branches.
            checked += state == Qt::Checked;
            partial += state == Qt::PartiallyChecked;
        }
        if (children == 0 || (checked == 0 && partial == 0)) {
            parent->setCheckState(0, Qt::Unchecked);
        } else if (checked == children) {
            parent->setCheckState(0, Qt::Checked);
        } else {
            // A mixed level makes every level above it mixed as well.
            for (QTreeWidgetItem *above = parent; above; above = above->parent())
                above->setCheckState(0, Qt::PartiallyChecked);
            return;
        }
    }
}

void MainWindow::slotCustomContextMenu(const QPoint &)
{
    QTreeWidgetItem *item = ui->DeviceTree->currentItem();
    // This moves the selection indices to the item even when the menu is then dismissed, while the
    // panels go on showing the former device; shownDevice keeps the two apart.
    if (!item || !selectFromItem(item))
        return;
    QMenu menu(ui->DeviceTree);
    connect(menu.addAction(tr("Delete")), &QAction::triggered, this, &MainWindow::device_delete);
    // exec waits until the menu closes, so the menu can live on the stack and device_delete runs
    // while it still exists.
    menu.exec(QCursor::pos());
}

// Removes what the selection indices name: a whole file with its devices when the device index is
// -1, otherwise a single device. The indices are not changed afterwards. After deleting device 2
// of a file, index 2 names the former device 3, and pressing the key again removes that one. With
// indices beyond the list nothing is removed, but the tree is still rebuilt and the panels
// emptied.
void MainWindow::device_delete()
{
    if (currentfileindex < 0)
        return;
    if (currentfileindex < g_xmlfiledevices.size()) {
        QVector<struct_EtherCatDevice> &devices = g_xmlfiledevices[currentfileindex].device;
        if (currentdeviceindex < 0)
            g_xmlfiledevices.remove(currentfileindex);
        else if (currentdeviceindex < devices.size())
            devices.remove(currentdeviceindex);
    }
    DeviceDisplayUpdate();
    // Also resets shownDevice, so the fields' old texts are not stored into the device that now
    // has the deleted one's place.
    Device_Information_UIClear();
}

void MainWindow::device_switch_event()
{
    // The fields belong to the device shown. After a delete the panels are empty while the indices name the
    // device that moved up, and after a dismissed context menu they name the right-clicked one: storing into the
    // device the indices name would overwrite its values with texts it never showed.
    struct_EtherCatDevice *device = loaded_device_at(shownDevice.first, shownDevice.second);
    if (!device)
        return;
    // The casts keep the low 16 bits: 65537 is stored as 1. This must run before
    // Device_Information_UIClear, which empties both fields and forgets which device they belong
    // to.
    device->configindex = static_cast<std::uint16_t>(numberFromText(ui->ConfigModuleEdit->text()));
    device->detectindex = static_cast<std::uint16_t>(numberFromText(ui->DetectModuleEdit->text()));
}

// ---------------------------------------------------------------------------------------------------------------
// Device information panel

void MainWindow::Device_Information_UIClear()
{
    for (QLineEdit *edit : {ui->NameEdit, ui->TypeEdit, ui->RevisionEdit, ui->VendorEdit, ui->ProductCodeEdit,
                            ui->RevisonNoEdit, ui->SerialNo, ui->SyncEdit, ui->ConfigModuleEdit, ui->DetectModuleEdit})
        edit->clear();
    ui->NameEdit->setToolTip(QString());
    ui->label_17->clear();
    ui->label_18->clear();
    // Only the rows go. QStandardItemModel::clear() would also drop the columns and the header
    // labels, which are set once in setupTableViews.
    for (QStandardItemModel *model : {&device_sm_model, &device_fmmu_model, &device_pdo_model, &device_pdocontent_model,
                                      &device_pdoassignment_model, &device_slots_model, &device_startup_model,
                                      &device_sync_model, &device_mpdo_model, &device_mpdocontent_model})
        model->removeRows(0, model->rowCount());
    ui->ModuleTree->clear();
    ui->CoeTree->clear();
    for (QCheckBox *box : {ui->checkBox_Dc1, ui->checkBox_Dc2, ui->checkBox_Dc3})
        box->setChecked(false);
    // Emptying a filled box reports index -1, which the operation-mode handler ignores.
    ui->comboBox_Dc->clear();
    // The casts give the list one element type, as line edits and buttons share only their base
    // class. The widgets stay disabled until a device whose type uses them is shown.
    for (QWidget *widget : {static_cast<QWidget *>(ui->ConfigModuleEdit), static_cast<QWidget *>(ui->DetectModuleEdit),
                            static_cast<QWidget *>(ui->InsertModule), static_cast<QWidget *>(ui->DeleteModule)})
        widget->setEnabled(false);
    // With nothing shown, device_switch_event stores nothing; texts that are still wanted must be
    // stored before this function is called.
    shownDevice = qMakePair(-1, -1);
}

// Shows the device of a clicked item. It can run nested in itself: choosing the type entry below
// may start the type handler, which calls it again. The inner run finds the entry already current,
// so no further signal comes and the nesting ends there.
void MainWindow::device_information_display(QTreeWidgetItem *item, int)
{
    sm_model_size = 0;
    pdo_model_size = 0;
    startup_model_size = 0;
    coe_model_size = 0;
    if (!item)
        return;
    // Store first, clear second: the index fields still hold the former device's texts here.
    device_switch_event();
    Device_Information_UIClear();
    // A file item selects its file and stops here with empty panels, as only an item with a parent
    // stands for a device.
    if (!selectFromItem(item) || !item->parent() || !selectedDevice())
        return;

    showDeviceIdentity(*selectedDevice(), *selectedFile());
    // Set once the index fields hold this device's values, so a store made by the nested run only
    // writes the same values back.
    shownDevice = qMakePair(currentfileindex, currentdeviceindex);
    // Kept aside because the type handler replaces the device's count with one worked out from the
    // type. If the box stood on another type and the device has 3 axes, the handler overwrites the
    // 3 and the code below puts it back.
    const std::uint16_t axes = selectedDevice()->m_iDriveAxies;
    // A type without an entry makes findData return -1, which clears the choice, and the handler
    // ignores that index.
    QComboBox *types = ui->comboBox_DeviceType;
    // A changed entry runs the type handler, which shows the device again before this display goes on.
    types->setCurrentIndex(
        types->findData(selectedDevice()->m_iDeviceType, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Asked for again, since the handler may have shown a dialog and run the whole display
    // meanwhile, so the device may have moved or gone.
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    if (device_type_counts_axes(device->m_iDeviceType)) {
        ui->DriveAxies->setEnabled(true);
        device->m_iDriveAxies = axes;
        ui->DriveAxies->setText(hexText(axes));
    } else {
        ui->DriveAxies->setEnabled(false);
    }
    showOperationModes(*device);
    refillTabs();
    // Comes after the refill, because the heights are shared out by the tables' numbers of rows.
    shareTableHeights();
    const bool moduleIndices = device_type_takes_module_indexes(device->m_iDeviceType);
    ui->ConfigModuleEdit->setEnabled(moduleIndices);
    ui->DetectModuleEdit->setEnabled(moduleIndices);
}

// The vendor number is read from the file record, which all the devices of a file share; the other
// values come from the device. The fields are only filled here, and whether they can be edited is
// decided by the caller.
void MainWindow::showDeviceIdentity(const struct_EtherCatDevice &device, const struct_FilenameDevice &file)
{
    const auto &identity = device.TypeAttributes;
    ui->NameEdit->setText(shown_name(device));
    ui->NameEdit->setToolTip(local_names_text(device.vName));
    ui->TypeEdit->setText(shown_text(identity.type));
    ui->RevisionEdit->setText(hexText(identity.Product_Code));
    ui->VendorEdit->setText(hexText(file.Vendor_Id));
    ui->ProductCodeEdit->setText(hexText(identity.Product_Code));
    ui->RevisonNoEdit->setText(hexText(identity.Revision_No));
    ui->SerialNo->setText(hexText(identity.Serial_No));
    ui->DriveAxies->setText(hexText(device.m_iDriveAxies));
    ui->ConfigModuleEdit->setText(hexText(device.configindex));
    ui->DetectModuleEdit->setText(hexText(device.detectindex));
}

// Without operation modes it returns and leaves the fields as they are, which after
// Device_Information_UIClear means empty and unticked.
void MainWindow::showOperationModes(const struct_EtherCatDevice &device)
{
    if (device.vopmode.isEmpty())
        return;
    const std::uint32_t assign = device.vopmode.first().AssignActivate;
    ui->SyncEdit->setText(hexText(assign));
    {
        // Refilling must not reach the operation-mode handler.
        const QSignalBlocker blocker(ui->comboBox_Dc);
        // Each entry keeps its position in vopmode as data, which the handler uses to find the
        // chosen mode. The first entry added becomes current, so the box ends on the active mode.
        ui->comboBox_Dc->clear();
        for (int position = 0; position < device.vopmode.size(); ++position)
            ui->comboBox_Dc->addItem(shown_text(device.vopmode.at(position).Desc), position);
    }
    // The three bits are tested independently: 0x300 ticks the first two boxes and leaves the
    // third empty.
    ui->checkBox_Dc1->setChecked(assign & 0x100);
    ui->checkBox_Dc2->setChecked(assign & 0x200);
    ui->checkBox_Dc3->setChecked(assign & 0x400);
}

void MainWindow::refillTabs()
{
    // Each tab empties and refills its own views, in this order: device_slotmodule_display,
    // device_modulestartup_generate, device_pdo_display, device_slots_display, device_module_display,
    // device_CoE_display, device_startup_display, device_fmmu_display, device_sm_display.
    device_slotmodule_display();
    // Works on the module data that the call above has just rebuilt, so it cannot move in front of
    // it.
    device_modulestartup_generate();
    device_pdo_display();
    device_slots_display();
    device_module_display();
    device_CoE_display();
    device_startup_display();
    device_fmmu_display();
    device_sm_display();
}

// Runs for a choice by the user and also when device_information_display sets the entry for a
// newly shown device, so everything done here happens in both cases, including the warning.
void MainWindow::on_comboBox_DeviceType_currentIndexChanged(int index)
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device || index < 0)
        return;
    const int type = ui->comboBox_DeviceType->itemData(index).toInt();
    // Stored before the display at the end, which picks the box's entry from this value and would
    // otherwise switch back to the old type.
    device->m_iDeviceType = static_cast<enum_OXL_DEVICE_TYPE>(type);
    // Only a warning: the type is already stored and stays as chosen.
    if (device_type_presets_modules(device->m_iDeviceType) && device->Slots.Attributes.DownloadModuleIdentList)
        DialogSeam::current().warning(
            this, xmlTitle,
            tr("当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 %1:\n").arg(shown_name(*device)));
    ui->DriveAxies->setEnabled(device_type_counts_axes(device->m_iDeviceType));
    device->m_iDriveAxies = static_cast<std::uint16_t>(drive_axes_for_type(*device, type));
    ui->DriveAxies->setText(hexText(device->m_iDriveAxies));
    // Shows the device anew because the type decides which fields are enabled. The index fields
    // are stored into the shown device on the way, so an edit made there before the type change is
    // kept.
    device_information_display(ui->DeviceTree->currentItem(), 0);
}

void MainWindow::on_DriveAxies_editingFinished()
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device)
        return;
    // A type that does not count axes gets 0 whatever the field says; otherwise the number is cut
    // to 16 bits.
    device->m_iDriveAxies = device_type_counts_axes(device->m_iDeviceType)
                                ? static_cast<std::uint16_t>(numberFromText(ui->DriveAxies->text()))
                                : 0;
    // Written back from the stored value, so the field shows what was really kept, for example
    // after a number too large for 16 bits was cut.
    ui->DriveAxies->setText(hexText(device->m_iDriveAxies));
}

void MainWindow::on_comboBox_Dc_currentIndexChanged(int index)
{
    struct_EtherCatDevice *device = selectedDevice();
    if (!device || index < 0 || device->vopmode.isEmpty())
        return;
    // The position is read from the entry's data and checked against the list before it is used as
    // an index into vopmode.
    const int chosen = ui->comboBox_Dc->itemData(index).toInt();
    if (chosen < 0 || chosen >= device->vopmode.size()) {
        DialogSeam::current().warning(this, xmlTitle, tr("超出DC选择范围 %1:\n").arg(shown_name(*device)));
        return;
    }
    // The first mode is the active one.
    std::swap(device->vopmode[0], device->vopmode[chosen]);
    // Refills the box in the new order. With modes A, B, C and C chosen, the swap gives C, B, A,
    // and the box again stands on its first entry, now C, with the bit boxes showing C's value.
    // The signals are blocked meanwhile, so this handler is not entered again.
    showOperationModes(*device);
}

// Writes to the device the selection indices name and does nothing when there is none. The flag is
// read again in the type handler, where it decides on the warning about preset modules.
void MainWindow::on_DownlaodCfg_stateChanged(int)
{
    if (struct_EtherCatDevice *device = selectedDevice())
        device->Slots.Attributes.DownloadModuleIdentList = ui->DownlaodCfg->isChecked();
}

void MainWindow::on_actionAbout_triggered()
{
    // The version is a text constant compiled in through OXL_VERSION_TEXT; it goes in as an
    // argument, so the translated sentence does not change with it.
    DialogSeam::current().about(this, tr("Software information(软件信息)"),
                                tr("Ostrel Xml Parser, copyright Ostrel Motion Control, all rights reserved. %1")
                                    .arg(QLatin1String(OXL_VERSION_TEXT)));
}
