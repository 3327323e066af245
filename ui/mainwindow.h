#pragma once
// The main window: the device tree on the left, five tabs on the right, one menu. Each tab's code lives in its own
// file (mainwindow_<tab>.cpp); the frame, the device list and the General tab live in mainwindow.cpp.

#include <QItemSelectionModel>
#include <QMainWindow>
#include <QPair>
#include <QSize>
#include <QStandardItemModel>
#include <QVector>

#include "model/xmlparsing.h"

class QTableView;
class QTreeWidgetItem;
class PdoEditWin;
class Smeditwin;
class Startupeditwin;
struct PdoRow;

namespace Ui {
class MainWindow;
}

// The window's opening size for a screen of the given geometry (the minimum size still applies on top).
QSize mainwindow_start_size(const QRect &screen);
// The application font's point size for a screen of the given geometry.
int mainwindow_font_point_size(const QRect &screen);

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

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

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
    // The editors' close notifications.
    void PdoEditWindowSendMsg(QString text);
    void SmEditWindowSendMsg(QString text);

    // --- Startup tab ---
    void device_startup_display();
    void StartupViewCustomMenu(const QPoint &pos);
    void on_StartupView_add();
    void on_StartupView_modify();
    void on_StartupView_delete();
    void on_StartupView_doubleClicked(const QModelIndex &index);
    void StartupEditWindowSendMsg(QString text);

    // --- Module tab ---

    // --- CoE tab ---

    // --- Export ---

private:
    // The file record and device the selection indices name; nullptr when the indices are -1 or out of range.
    struct_FilenameDevice *selectedFile() const;
    struct_EtherCatDevice *selectedDevice() const;

    void setupTableViews();
    void setupTrees(const QFont &treeFont);
    void setupDeviceTypes();
    void connectDeviceTree();
    void connectDeleteKeys();

    // Reads one ESI file into g_xmlfiledevices; shows the failure's box and returns false when it fails.
    bool loadEsiFile(const QString &path);
    // Runs the OXL import's per-file step on one file; shows the box when the file does not open.
    void importOxlFile(const QString &path);
    // Sets the selection indices from a tree item; false when the item (or its file item) is not in the tree.
    bool selectFromItem(QTreeWidgetItem *item);
    void showDeviceIdentity(const struct_EtherCatDevice &device, const struct_FilenameDevice &file);
    void showOperationModes(const struct_EtherCatDevice &device);
    void refillTabs();
    int axesForType(const struct_EtherCatDevice &device, int type) const;

    PdoEditWin *PdoEditWindow = nullptr;
    Smeditwin *SmEditWindow = nullptr;
    Startupeditwin *StartupEditWindow = nullptr;
    Ui::MainWindow *ui = nullptr;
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

    // --- Process data tab members ---
    // The checks of the entry commands: a current PDO and a first selected entry; warns and returns false.
    bool checkPdoEntrySelection(int *pdoRow, int *entryRow);
    // Add and Delete: the checks above plus the Module tab's flag; the PDO of the current row, *pdoRow -1 on failure.
    PdoRow pdoForEntryEdit(int *pdoRow, int *entryRow);
    void openPdoEditor(bool multipleEntries);

    // --- Startup tab members ---
    bool checkStartupSelection();
    void openStartupEditor(const QString &title);

    // --- Module tab members ---

    // --- CoE tab members ---

    // --- Export members ---
};
