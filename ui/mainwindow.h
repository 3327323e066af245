#pragma once
// The main window: the device tree on the left, five tabs on the right, one menu. Each tab's code lives in its own
// file (mainwindow_<tab>.cpp); the frame, the device list and the General tab live in mainwindow.cpp.

#include <QItemSelectionModel>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QStandardItemModel>
#include <QVector>

#include <cstdio>
#include <memory>

#include "derive/devicefilter.h"
#include "model/globals.h"
#include "oxl/inputload.h"
#include "translations/language.h"

class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class PdoEditWin;
class Smeditwin;
class Startupeditwin;
struct PdoRow;
struct EsiLoadResult;
struct LoadOutcome;
struct LoadRequest;
struct InputList;
struct OxlSaveResult;
enum class OxlSaveMode;

namespace Ui {
class MainWindow;
}

// The ticked devices of a device tree as (file index, device index), in tree order: a file or device item whose
// check state is not unchecked, matched one to one with `files`. An item without a file record or device, and a
// file record without an item (loaded by a command that stopped before the tree was rebuilt), are not taken.
QVector<QPair<int, int>> device_tree_ticked_positions(const QTreeWidget *tree,
                                                      const QVector<str_FilenameDevice> &files);
// Writes the ticked devices of `tree` (the window's device tree over g_xmlfiledevices) as one export into
// `stream`, stamped with the current time. False when an argument is missing or the writing failed;
// *piErrorCode 1 when a device was written, 0 when none was ticked.
bool OXL_write_devices(FILE *stream, QTreeWidget *tree, int *piErrorCode);

// The window's opening size for a screen of the given geometry (the minimum size still applies on top).
QSize mainwindow_start_size(const QRect &screen);
// The application font's point size for a screen of the given geometry.
int mainwindow_font_point_size(const QRect &screen);
// The smallest size of the window: 1024 × 600, less where the screen's available area (less the frame) is smaller.
QSize mainwindow_minimum_size(const QRect &available);
// The frame the window system draws around the shown window; none while it does not know it (or draws none).
QMargins mainwindow_known_frame(const QWidget *window);
// Where a window of the `wanted` size opens: at least the form's size, but never beyond the available area of the
// screen, centred in it.
QRect mainwindow_fitted_geometry(const QSize &wanted, const QRect &available);
// Whether the program keeps settings: only one that names itself (its organisation name, set by the program entry),
// so a window built by a test keeps none unless the test names a program and a settings folder of its own.
bool mainwindow_keeps_settings();
// The language the window's menu kept for the next start; false when none was chosen or the program keeps no
// settings.
bool mainwindow_kept_language(UiLanguage *language);

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Rebuilds the device tree from g_xmlfiledevices: top-level item i is file i, child j its device j, all
    // checked and expanded, nothing selected.
    void DeviceDisplayUpdate();
    // Empties every panel of every tab.
    void Device_Information_UIClear();
    // The ticked devices as (file index, device index), in tree order. Only files that have a tree item count, so
    // files loaded by a command that stopped before rebuilding the tree are never taken.
    QVector<QPair<int, int>> tickedDevicePositions() const;
    // Loads ESI and OXL files as a drop of them does.
    void openDroppedFiles(const QStringList &paths);
    // The files named on the command line, relative to the current folder, opened as if dropped.
    void openCommandLineFiles(const QStringList &arguments);
    // Files and folders opened as a drop of them does: a folder stands for every ESI file below it
    // (oxl/inputlist.h), a file found in one that does not load is warned of and left out, every path is kept in
    // Recent and moves the dialogs' folders.
    void openInputs(const QStringList &paths);
    // The size and splitter position of the last run, when the program keeps settings.
    void restoreSettings();
    // Fits the window with its frame into the screen's available area (shrinking a kept size that no longer fits)
    // and centres it there; once the window system tells the real frame, fits it again.
    void fitIntoScreen(const QRect &available);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Keeps the size and the splitter position for the next run.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    // --- Frame, device list and General tab ---
    void device_import_triggered();
    void device_information_display(QTreeWidgetItem *item, int column);
    void device_checked_updata(QTreeWidgetItem *item);
    void device_checkedparent_updata(QTreeWidgetItem *item);
    void slotCustomContextMenu(const QPoint &pos);
    void device_delete();
    void device_switch_event();
    void on_comboBox_DeviceType_currentIndexChanged(int index);
    void on_DriveAxies_editingFinished();
    void on_comboBox_Dc_currentIndexChanged(int index);
    void on_DownlaodCfg_stateChanged(int state);
    void on_actionAbout_triggered();
    void on_actionInPort_oxl_triggered();

    // --- Process data tab (sync managers, FMMUs, PDOs) ---
    void device_fmmu_display();
    void device_sm_display();
    void device_pdo_display();
    void device_sm_clicked(const QModelIndex &index);
    void on_SyncManagerView_clicked(const QModelIndex &index);
    void on_PdoListView_clicked(const QModelIndex &index);
    void PdoContentViewCustomMenu(const QPoint &pos);
    void on_pdoContect_modify();
    void on_pdoContect_add();
    void on_pdoContect_delete();
    void on_PdoContentView_doubleClicked(const QModelIndex &index);
    void SmViewCustomMenu(const QPoint &pos);
    void on_SmView_modify();
    void on_SmView_doubleClicked(const QModelIndex &index);
protected slots:
    // The editors' close notifications.
    void PdoEditWindowSendMsg(QString text);
    void SmEditWindowSendMsg(QString text);
private slots:

    // --- Startup tab ---
    void device_startup_display();
    void StartupViewCustomMenu(const QPoint &pos);
    void on_StartupView_add();
    void on_StartupView_modify();
    void on_StartupView_delete();
    void on_StartupView_doubleClicked(const QModelIndex &index);
protected slots:
    void StartupEditWindowSendMsg(QString text);
private slots:

    // --- Module tab ---
    // The module data of the selected device rebuilt from its slot modules, the views showing it emptied.
    void device_slotmodule_display();
    // Appends the generated module startup commands after a rebuild.
    void device_modulestartup_generate();
    void device_slots_display();
    void device_module_display();
    void device_slot_clicked(const QModelIndex &index);
    void on_ModuleView_clicked(const QModelIndex &index);
    void on_ModuleTree_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_Module_TreeClick(QTreeWidgetItem *item, int column);
    void on_mPdoListView_clicked(const QModelIndex &index);
    void on_InsertModule_clicked();
    void on_DeleteModule_clicked();
    void ModuleTreeCustomMenu(const QPoint &pos);
    void on_ModuleTree_delete();
    void mPdoContentViewCustomMenu(const QPoint &pos);
    void on_mpdoContect_modify();
    void on_mpdoContect_add();
    void on_mpdoContect_delete();
    void on_mPdoContentView_doubleClicked(const QModelIndex &index);

    // --- CoE tab ---
    void device_CoE_display();
    // Adds below `item` the sub-index rows of the data type named `Type`; `indexstr` is the object's index text
    // with "%1" where the sub-index goes.
    void device_datatypeScan(const QString &indexstr, const QByteArray &Type, QTreeWidgetItem *item);
    struct_ObjectInfo device_objectInfo(unsigned index, unsigned SubIdx);
    int device_datatypeSize(const QByteArray &Type);

    // --- Export ---
    void device_export_triggered();

private:
    // The file record and device the selection indices name; nullptr when the indices are -1 or out of range.
    struct_FilenameDevice *selectedFile() const;
    struct_EtherCatDevice *selectedDevice() const;

    void connectFormSignals();
    void setupTableViews();
    void setupTrees(const QFont &treeFont);
    void setupDeviceTypes();
    void connectDeviceTree();
    void connectDeleteKeys();

    // --- Finding devices (mainwindow_filter.cpp) ---
    void setupDeviceFilter();
    // Hides the device items the filter text does not keep and the file items left without a shown device.
    void applyDeviceFilter();
    DeviceFilterIndex deviceFilterIndex; // over g_xmlfiledevices as the tree was last rebuilt
    // The tree's items are made in pieces of about this many (files and devices), the event loop running between.
    static constexpr int kTreePieceItems = 2000;
    void rebuildDeviceTree();
    bool rebuildingTree = false;
    bool treeRebuildAgain = false;
    void connectDeviceTreeKeys();

    // --- Settings kept between runs (mainwindow_settings.cpp) ---
    static const QString esiFolderKey; // the open command's folder
    static const QString oxlFolderKey; // the OXL import's and the export's folder
    // The folder a file dialog used last; empty when none is kept.
    QString lastFolder(const QString &key) const;
    void rememberFolder(const QString &key, const QString &chosenPath);
    // The "Language(语言)" entry of the menu, which keeps the chosen language for the next start.
    void setupLanguageMenu();
    void keepLanguage(UiLanguage language);
    // Where a file dialog starts: the last folder (with `fileName` in it, pre-selected), else "." or `fileName`
    // alone, as without settings.
    QString dialogStart(const QString &key, const QString &fileName = QString()) const;

    enum LoadFailureRule
    {
        StopAtFirstFailure, // the open command: the files after a failing one are not taken, the tree not rebuilt
        ReportEveryFailure, // drops and imports: every file is taken, the tree rebuilt
    };

    // --- A library of files and folders (mainwindow_library.cpp) ---
    static const QString recentKey;     // the files and folders opened last, the latest first
    static const QString reopenKey;     // whether the files open at the last exit open again at the start
    static const QString openInputsKey; // the files and folders open at the last exit
    // "Open folder(打开文件夹)", "Recent(最近打开)" and its check item in the File menu.
    void setupLibraryMenu();
    void openFolderTriggered();
    // Recent's entries, refilled whenever it opens: an entry no longer on disk is dropped.
    void fillRecentMenu();
    // Keeps `paths` first in Recent, and the folders of the dialogs where the opened files are. A file counts as the
    // kind the command opened it as, else (a drop) as its name says.
    void rememberOpened(const QStringList &paths, InputKind openedAs = InputKind::Unsupported);
    // What is open, as the files and folders to open again: a file found in a folder by that folder.
    QStringList openInputPaths() const;
    void keepOpenInputs();
    // At the start, when the check item is on: the files and folders open at the last exit that still exist.
    void reopenKeptInputs();
    // Reads the inputs on the worker, joins them as loadFiles does, then warns in one box of the files of the
    // folders that were left out.
    void loadInputList(const InputList &inputs, LoadFailureRule rule);
    void warnLeftOut(const QStringList &lines);

    // --- Texts the form's sizes would cut (mainwindow_fit.cpp) ---
    void setupFittingTexts();
    // The device-type box from the start of its text, the whole text as its tool tip.
    void showDeviceTypeStart();
    // The General tab's height for the SM and FMMU tables, shared by their numbers of rows.
    void shareTableHeights();
    void fitCoeColumns();
    // Widens the device tree to show the longest name whole, up to 40 % of the window, unless the user chose its
    // width (a kept splitter position or a drag of the splitter).
    void fitTreeToNames();

    // --- Loading files (mainwindow_load.cpp) ---
    // Reads the files on a worker thread, joins their records into g_xmlfiledevices in request order, rebuilds the
    // tree once, then shows each failure's box in file order.
    void loadFiles(const QVector<LoadRequest> &requests, LoadFailureRule rule);
    // The box of a failed ESI load.
    void reportEsiLoad(const QString &path, const EsiLoadResult &result);
    // The box of an OXL file that did not open.
    void reportOxlImport(const QString &path, const LoadOutcome &outcome);
    void reportLoad(const LoadRequest &request, const LoadOutcome &outcome);
    // Sets the selection indices from a tree item; false when the item (or its file item) is not in the tree.
    bool selectFromItem(QTreeWidgetItem *item);
    void showDeviceIdentity(const struct_EtherCatDevice &device, const struct_FilenameDevice &file);
    void showOperationModes(const struct_EtherCatDevice &device);
    void refillTabs();

    // The open editor of each kind; an editor deletes itself when it closes, which empties its pointer.
    QPointer<PdoEditWin> PdoEditWindow;
    QPointer<Smeditwin> SmEditWindow;
    QPointer<Startupeditwin> StartupEditWindow;
    std::unique_ptr<Ui::MainWindow> ui;
    QStandardItemModel device_sm_model;
    QStandardItemModel device_fmmu_model;
    QStandardItemModel device_sync_model;
    QStandardItemModel device_pdo_model;
    QStandardItemModel device_startup_model;
    QStandardItemModel device_slots_model;
    QStandardItemModel device_pdoassignment_model;
    QStandardItemModel device_pdocontent_model;
    QItemSelectionModel device_pdocontent_seleModel;
    QStandardItemModel device_mpdo_model;
    QStandardItemModel device_mpdocontent_model;
    int sm_model_size = 0;
    int pdo_model_size = 0;
    int startup_model_size = 0;
    int coe_model_size = 0;
    int pdo_mmodel_size = 0;
    // The device the panels show, as (file index, device index); (-1, -1) while they are empty. The Module tab's
    // two index fields hold its values, so they are stored into it, not into whatever the selection indices name
    // after a delete or a dismissed context menu.
    QPair<int, int> shownDevice{-1, -1};
    // Whether the splitter has its position: restored from the last run, or given at the first show.
    bool splitterPlaced = false;
    // Whether the tree's width is the user's: kept from the last run, or dragged in this one.
    bool treeWidthChosen = false;
    bool keptTreeWidthFits() const;

    // --- Process data tab members ---
    // The checks of the entry commands: a current PDO and a first selected entry; warns and returns false.
    bool checkPdoEntrySelection(int *pdoRow, int *entryRow);
    // Add and Delete: the checks above plus the Module tab's flag; the PDO of the current row, *pdoRow -1 on failure.
    PdoRow pdoForEntryEdit(int *pdoRow, int *entryRow);
    // Opens a new PDO entry editor (closing the one still referenced) for this tab (moduleMode false, title
    // "Pdo editor") or the Module tab (true, "module Pdo editor"), on the current entry or on every selected one.
    void openPdoEditor(const QString &title, bool moduleMode, bool multipleEntries);

    // --- Startup tab members ---
    bool checkStartupSelection();
    void openStartupEditor(const QString &title);

    // --- Module tab members ---
    // The catalogue module the current item of ModuleTree designates (a child item), or nullptr.
    struct_module *designatedCatalogueModule() const;
    // The refusals insert and delete share for device types without manually placed modules; false after a warning.
    bool moduleTypeAllowsPlacement(const struct_EtherCatDevice &device);
    // After a module was inserted or deleted: rebuild the module data and refill every view showing it.
    void refreshAfterModuleChange();

    // --- Export members ---
    // The controller's limits, checked on the ticked devices before the export: one warning box as it is, several
    // in one box.
    void warnExportLimits(const QVector<QPair<int, int>> &positions);
    // Asks whether to overwrite or append when the chosen OXL file exists; false when it may not be written (after
    // the box that says so) or the user declined.
    bool askExportMode(const QString &path, OxlSaveMode *mode);
    // The box for a failed save; nothing for a successful one.
    void warnSaveFailure(const OxlSaveResult &result);
    // The status bar's note on a finished export: how many devices went into which file, and its size.
    void showExportDone(const QString &path, int devices);
};
