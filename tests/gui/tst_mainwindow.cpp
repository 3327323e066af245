// The main window driven as a user drives it: menu commands, clicks on the device tree, keys, drops, and the
// boxes of the General tab. Every dialog is answered by the scripted seam.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "derive/showntext.h"
#include "model/xmlparsing.h"
#include "oxl/oxlfile.h"
#include "tests/gui/guisupport.h"
#include "ui/mainwindow.h"

namespace {

// The number is cast straight to the enum without a range check, which lets
// selectingRunsTypeRules() build a device of type 9. For 0 to 5 it is also the position in
// comboBox_DeviceType, one less than the number in the entry's text: type 1 is shown as
// "2:SingleDriver". All other fields keep their defaults.
struct_EtherCatDevice makeDevice(const char *name, std::uint16_t type = 0)
{
    struct_EtherCatDevice device;
    device.Name = name;
    device.m_iDeviceType = enum_OXL_DEVICE_TYPE(type);
    return device;
}

// The path is only text here, and nothing has to exist on disk. The tree shows its last component,
// so "/x/three.xml" appears as "three.xml". Each device is copied into the list, so changing the
// argument afterwards does not reach the file. Fields such as Vendor_Id have to be set on the
// result before it is passed to show().
struct_FilenameDevice makeFile(const char *path, std::initializer_list<struct_EtherCatDevice> devices)
{
    struct_FilenameDevice file;
    file.xmlfilepath = path;
    for (const struct_EtherCatDevice &device : devices)
        file.device.append(device);
    return file;
}

// The same text goes into Name and Desc, so a test can recognise a mode by either one. The
// AssignActivate value is what the SyncEdit field shows in hexadecimal.
Struct_DCOpMode makeMode(const char *desc, std::uint32_t assign)
{
    Struct_DCOpMode mode;
    mode.Name = desc;
    mode.Desc = desc;
    mode.AssignActivate = assign;
    return mode;
}

// The group may be -1, which the axis tests use for a slot that belongs to no group.
struct_Slot makeSlot(const char *name, std::int32_t group)
{
    struct_Slot slot;
    slot.Name = name;
    slot.Attributes.m_SlotGroup = group;
    return slot;
}

// Flattens the tree into one list, depth first, so a single comparison checks names, order and
// nesting together. The two leading spaces mark a device: "one.xml", "  A" is a file holding
// device A, while "one.xml", "A" would be two files. Only column 0 and two levels are read.
QStringList treeTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int file = 0; file < tree->topLevelItemCount(); ++file) {
        QTreeWidgetItem *item = tree->topLevelItem(file);
        texts << item->text(0);
        for (int device = 0; device < item->childCount(); ++device)
            texts << QStringLiteral("  ") + item->child(device)->text(0);
    }
    return texts;
}

// Expected texts hold Chinese characters as UTF-8 bytes. fromLatin1() would turn each of those
// bytes into a character of its own and the comparison would fail.
QString ts(const char *text)
{
    return QString::fromUtf8(text);
}

// Decodes as ts() does, so a list may mix plain names with Chinese ones such as "导出设备.oxl".
QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// How much of the long texts of a fixture the window shows: the longest run of one character in any text of a view,
// a tool tip, a line edit, a combo box or a label (`run`), and the longest of those texts (`whole`), which may join a
// few shown texts (a tool tip lists a device's name, type and names in every language).
struct ShownLengths
{
    // Both lengths count UTF-16 units, as QString::size() does, and stay 0 while only empty texts
    // have been seen.
    int run = 0;
    int whole = 0;
};

// Collects maxima only, so a text that is met twice does no harm. That happens: a header view is
// an item view too and shares the model of its table or tree, so the same model is walked more
// than once.
ShownLengths shownLengths(const QWidget *window)
{
    ShownLengths lengths;
    const auto note = [&lengths](const QString &text) {
        lengths.whole = std::max(lengths.whole, int(text.size()));
        // Each pass handles one run and the next pass starts where it ended, so a text is read
        // once from front to back. For "aabbb" the first pass gives start 0 and end 2, a run of 2,
        // and the second gives start 2 and end 5, a run of 3, while `whole` is 5. An empty text
        // skips the loop.
        for (int start = 0, end = 0; start < text.size(); start = end) {
            // The bound has to be tested before at(end), because at() must not be called with an
            // index equal to the size.
            for (end = start + 1; end < text.size() && text.at(end) == text.at(start);)
                ++end;
            lengths.run = std::max(lengths.run, end - start);
        }
    };
    // A lambda held in `auto` cannot call itself, so this one is held in a std::function and
    // captured by reference. It needs no depth limit, since an index without children has a row
    // count of 0 and ends the recursion.
    std::function<void(const QAbstractItemModel *, const QModelIndex &)> walk = [&](const QAbstractItemModel *model,
                                                                                    const QModelIndex &parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                note(index.data(Qt::DisplayRole).toString());
                note(index.data(Qt::ToolTipRole).toString());
                walk(model, index);
            }
        }
    };
    // findChildren() searches all levels below the window, so views on tab pages that are not in
    // front are measured too.
    for (const QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        walk(view->model(), QModelIndex());
    // This also finds the line edits inside editable combo boxes, so their current text is
    // measured along with the item texts read below.
    for (const QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        note(edit->text());
        note(edit->toolTip());
    }
    // Goes through all items and not just the current one, since a long entry further down the
    // list costs layout work as well.
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        for (int item = 0; item < box->count(); ++item)
            note(box->itemText(item));
    }
    for (const QLabel *label : window->findChildren<QLabel *>())
        note(label->text());
    return lengths;
}

} // namespace

// Drives a real MainWindow and checks the result in two places: the widgets, found by object name,
// and the global model (g_xmlfiledevices, currentfileindex, currentdeviceindex). Qt Test calls
// init() and cleanup() around each test function and each data row, so every run starts with a new
// window and a reset model. A test fills the model through show() or through a command whose file
// dialog is answered from dialogs->openAnswers, acts on the tree or a box, and then reads back the
// tree, the stored devices and the recorded messages.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startSize_data();
    void startSize();
    void formHoldsEveryWidget();
    void imagesAreBuiltIn();
    void tableViewsHaveTheirHeaders_data();
    void tableViewsHaveTheirHeaders();
    void deviceTypeEntries();

    void openCommandListsFiles();
    void openCommandCancelled();
    void openCommandStopsAtFailure_data();
    void openCommandStopsAtFailure();

    void checkMarksPropagate();
    void clickOnTextKeepsMarks();
    void clickSelects();
    void deleteKeyTwice_data();
    void deleteKeyTwice();
    void contextMenuDeletes();
    void moreFilesThanTreeIsSafe();

    void dropMixedFiles();
    void dropWithoutUrls();
    void dropExtensions_data();
    void dropExtensions();
    void oxlImportCommand();
    void oxlImportStoppedEarly();

    void identityFields();
    void typeChangeSetsAxes_data();
    void typeChangeSetsAxes();
    void selectingRunsTypeRules();
    void f030Warning();
    void driveAxiesEditing();
    void operationModes();
    void moduleIndicesStoredOnSwitch();
    void moduleIndicesStayWithTheShownDevice();
    void downloadFlag();
    void aboutBox();
    void longTextsShownCut();

private:
    // Never returns null, because qFatal() ends the program for a wrong name or type, so callers
    // dereference the result without a check. A renamed widget therefore stops the whole run
    // instead of failing one test. The search goes through all levels below the window, which is
    // how widgets inside tab pages are found.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QTreeWidget *tree() const { return child<QTreeWidget>("DeviceTree"); }
    QAction *action(const char *name) const { return child<QAction>(name); }
    void show(std::initializer_list<struct_FilenameDevice> files);
    void pressDelete(Qt::Key key = Qt::Key_Delete);

    // Declared before the window, so that the implicit destruction, which runs in reverse order,
    // also removes the window first, as cleanup() does.
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

// The model is global and outlives a window, so it is reset before the new window can see it. The
// fake dialogs are created before the window and removed after it, and so cover its whole life.
void TestMainWindow::init()
{
    gui::resetModel();
    dialogs = std::make_unique<FakeDialogs>();
    window = std::make_unique<MainWindow>();
    // One fixed size keeps the layout that the simulated clicks aim at from depending on the
    // screen.
    window->resize(1400, 800);
    window->show();
    // Clicks and keys need a window that is really on screen. If it is not exposed within the time
    // limit, init() fails and Qt Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Also runs after a failed test, since a failing QVERIFY or QCOMPARE just returns from the test
// function. The window goes first, while the dialogs and the model it works with still exist.
void TestMainWindow::cleanup()
{
    window.reset();
    dialogs.reset();
    gui::resetModel();
}

// Appends to the global list and does not replace it, so files from an earlier call or command
// stay. Parsers and dialogs are bypassed, which lets a test set up devices field by field.
void TestMainWindow::show(std::initializer_list<struct_FilenameDevice> files)
{
    for (const struct_FilenameDevice &file : files)
        g_xmlfiledevices.append(file);
    // The append alone changes nothing on screen; this call rebuilds the tree from the list.
    // Afterwards item n of the tree stands for entry n of the list, and the marks are back to
    // checked.
    window->DeviceDisplayUpdate();
}

// Delete and Backspace are shortcuts of window actions, and such a shortcut fires only in the
// active window. activateWindow() merely asks the window system for that, so setActiveWindow()
// makes it so inside Qt before the key is sent. What gets deleted depends on the current indices,
// so a test clicks an item first.
void TestMainWindow::pressDelete(Qt::Key key)
{
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(tree(), key);
}

// ---------------------------------------------------------------------------------------------------------------
// The frame

void TestMainWindow::startSize_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pointSize");
    // The rows fit a size of 55 % of the width and 60 % of the height with the fraction dropped:
    // 1920 * 0.55 = 1056 and 1080 * 0.6 = 648.
    QTest::newRow("full hd") << QRect(0, 0, 1920, 1080) << QSize(1056, 648) << 12;
    QTest::newRow("4k uhd") << QRect(0, 0, 3840, 2160) << QSize(2112, 1296) << 12;
    // With the next row this brackets the step in the font size: 4089 still gives 12 points and
    // 4090 gives 14. It also shows that widths are cut and not rounded, since 4089 * 0.55 =
    // 2248.95 gives 2248.
    QTest::newRow("4089 wide") << QRect(0, 0, 4089, 2160) << QSize(2248, 1296) << 12;
    QTest::newRow("4090 wide") << QRect(0, 0, 4090, 2160) << QSize(2249, 1296) << 14;
    // The origin must not enter the result: 4096 * 0.55 = 2252.8 gives 2252 whatever the offset of
    // 100, 50.
    QTest::newRow("4096 wide, offset") << QRect(100, 50, 4096, 2160) << QSize(2252, 1296) << 14;
}

// Both functions take the screen rectangle as an argument, so large screens are tested without
// having one.
void TestMainWindow::startSize()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, size);
    QFETCH(int, pointSize);
    QCOMPARE(mainwindow_start_size(screen), size);
    QCOMPARE(mainwindow_font_point_size(screen), pointSize);
}

// A QIcon of a missing file is not null, so only the pixmaps show that the images reached the program.
void TestMainWindow::imagesAreBuiltIn()
{
    for (const char *name : {"ostrel", "open", "export2", "import", "about", "exit", "export", "save", "xml"}) {
        const QString path = QStringLiteral(":/images/%1.png").arg(QLatin1String(name));
        // Checked apart from the pixmap, so that a failure tells an image that was not built in
        // from one that is there but cannot be decoded.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
    QVERIFY(!window->windowIcon().pixmap(16).isNull());
    auto *menu = child<QMenu>("menuEtherCAT");
    QVERIFY(!menu->icon().pixmap(16).isNull());
    // Six commands and two submenus. The count guards the loop below, which would pass without
    // checking anything if the menu were empty.
    QCOMPARE(menu->actions().size(), 8);
    for (QAction *entry : menu->actions())
        if (!entry->menu()) // the Recent and language entries have no image
            QVERIFY2(!entry->icon().pixmap(16).isNull(), qPrintable(entry->objectName()));
}

// Checks the state right after construction, before a file is loaded. The other tests find widgets
// by these object names, so the names are used exactly as they are spelled here.
void TestMainWindow::formHoldsEveryWidget()
{
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QVERIFY(!window->windowIcon().isNull());
    // The window takes the drops and the tree declines them, so a drag over the tree is passed on
    // to the window and there is one place that handles files.
    QVERIFY(window->acceptDrops());
    QVERIFY(!tree()->acceptDrops());
    QCOMPARE(tree()->headerItem()->text(0), QStringLiteral("File/Device"));

    auto *tabs = child<QTabWidget>("tabWidget");
    QCOMPARE(tabs->count(), 5);
    const char *pages[] = {"tab", "tab_2", "tab_3", "tab_4", "tab_5"};
    const QStringList titles = {QStringLiteral("General"), QStringLiteral("Process Data"), QStringLiteral("Startup"),
                                QStringLiteral("Module"), QStringLiteral("CoE")};
    for (int index = 0; index < 5; ++index) {
        QCOMPARE(tabs->widget(index)->objectName(), QString::fromLatin1(pages[index]));
        QCOMPARE(tabs->tabText(index), titles.at(index));
    }
    // The window starts on the page at index 3, which is "Module", and not on the first page.
    QCOMPARE(tabs->currentIndex(), 3);

    for (const char *name :
         {"TypeEdit", "RevisionEdit", "VendorEdit", "ProductCodeEdit", "RevisonNoEdit", "SerialNo", "SyncEdit"})
        QVERIFY2(!child<QLineEdit>(name)->isEnabled(), name);
    // DriveAxies stays disabled until a device of type 2 is shown; typeChangeSetsAxes() checks the
    // switch.
    QVERIFY(!child<QLineEdit>("DriveAxies")->isEnabled());
    QCOMPARE(child<QLineEdit>("DriveAxies")->font().pointSize(), 15);
    QVERIFY(child<QComboBox>("comboBox_DeviceType")->isEditable());
    QVERIFY(child<QComboBox>("comboBox_Dc")->isEditable());
    for (const char *name : {"checkBox_Dc1", "checkBox_Dc2", "checkBox_Dc3"})
        QVERIFY2(!child<QCheckBox>(name)->isEnabled(), name);
    for (const char *name : {"SdocheckBox", "PdocheckBoxA", "PdocheckBoxC"}) {
        QVERIFY2(!child<QCheckBox>(name)->isEnabled(), name);
        QVERIFY2(child<QCheckBox>(name)->isCheckable(), name);
    }
    for (const char *name : {"DownlaodCfg", "CfgTransition"})
        QVERIFY2(child<QCheckBox>(name)->isEnabled(), name);
    // These two start with the text "0x0". Once a device is shown, a zero reads "0x00" instead, as
    // identityFields() expects, so the two texts tell the initial state from a shown zero.
    for (const char *name : {"DetectModuleEdit", "ConfigModuleEdit"}) {
        QVERIFY2(!child<QLineEdit>(name)->isEnabled(), name);
        QCOMPARE(child<QLineEdit>(name)->text(), QStringLiteral("0x0"));
    }
    for (const char *name : {"InsertModule", "DeleteModule"})
        QVERIFY2(!child<QPushButton>(name)->isEnabled(), name);
    for (const char *name : {"label_17", "label_18"})
        QVERIFY(child<QLabel>(name)->text().isEmpty());

    const QStringList moduleColumns = {QStringLiteral("Module"), QStringLiteral("ModuleIdent"),
                                       QStringLiteral("Description")};
    auto *moduleTree = child<QTreeWidget>("ModuleTree");
    QCOMPARE(moduleTree->columnCount(), 3);
    for (int column = 0; column < 3; ++column)
        QCOMPARE(moduleTree->headerItem()->text(column), moduleColumns.at(column));
    QCOMPARE(moduleTree->columnWidth(0), 200);
    QCOMPARE(moduleTree->columnWidth(1), 100);
    QCOMPARE(moduleTree->contextMenuPolicy(), Qt::CustomContextMenu);
    auto *coeTree = child<QTreeWidget>("CoeTree");
    QCOMPARE(coeTree->columnCount(), 6);
    QCOMPARE(coeTree->headerItem()->text(5), QStringLiteral("Value"));
    QCOMPARE(coeTree->columnWidth(1), 250);

    struct MenuEntry
    {
        const char *name;
        const char *text;
        const char *shortcut;
    };
    // Listed in menu order without the two submenus, because the loop below pairs entries and
    // actions by position.
    const MenuEntry entries[] = {{"actionimport", "Open xml(打开ESI)", "Ctrl+I"},
                                 {"actionOpenFolder", "Open folder(打开文件夹)", "Ctrl+Shift+I"},
                                 {"actionexport", "Export oxl(导出oxl)", "Ctrl+S"},
                                 {"actionInPort_oxl", "ImPort oxl(导入oxl)", "Ctrl+B"},
                                 {"actionAbout", "About(关于)", ""},
                                 {"actionExit", "Exit(退出)", "Ctrl+Q"}};
    auto *menu = child<QMenu>("menuEtherCAT");
    QCOMPARE(menu->title(), QStringLiteral("File"));
    // "Recent(最近打开)" follows the two open commands, the language entry stands before "Exit(退出)".
    QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 8);
    // The higher position has to be taken first. Taking position 2 first would move the language
    // entry from 6 to 5, and takeAt(6) would return "Exit(退出)". After both calls the six commands
    // are left in the order of `entries`.
    QCOMPARE(actions.takeAt(6)->menu()->objectName(), QStringLiteral("menuLanguage"));
    QCOMPARE(actions.takeAt(2)->menu()->objectName(), QStringLiteral("menuRecent"));
    for (int index = 0; index < 6; ++index) {
        QAction *entry = actions.at(index);
        QCOMPARE(entry->objectName(), QString::fromLatin1(entries[index].name));
        QCOMPARE(entry->text(), ts(entries[index].text));
        QCOMPARE(entry->shortcut(), QKeySequence(QString::fromLatin1(entries[index].shortcut)));
        QVERIFY(!entry->icon().isNull());
    }

    // These are actions of the window itself and not of the menu. pressDelete() relies on both
    // shortcuts being here.
    QStringList keys;
    for (QAction *windowAction : window->actions())
        keys << windowAction->shortcut().toString();
    QVERIFY(keys.contains(QStringLiteral("Del")));
    QVERIFY(keys.contains(QStringLiteral("Backspace")));

    // Has to come last, because it closes the window that the checks above look at.
    action("actionExit")->trigger();
    QVERIFY(!window->isVisible());
}

// The lists of widths are shorter than the lists of labels because the last section stretches to
// fill the view and has no fixed width. SyncManagerView, for example, has three labels and two
// widths.
void TestMainWindow::tableViewsHaveTheirHeaders_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("contextMenu");
    const QStringList content = strings({"Index", "Size", "Offs", "Name", "Type", "Linkto", "Default"});
    const QStringList pdoList = strings({"Index", "Size", "Name", "Flags", "SM", "SU"});
    QTest::newRow("SyncManagerView") << "SyncManagerView" << strings({"SM", "Size", "Type"}) << QList<int>{45, 45}
                                     << false;
    QTest::newRow("PdoListView") << "PdoListView" << pdoList << QList<int>{85, 85, 250, 80, 80} << false;
    QTest::newRow("StartupView") << "StartupView"
                                 << strings({"Transition", "Protocol", "Index", "Datalen", "Data", "Comment", "bIfCA"})
                                 << QList<int>{85, 85, 85, 85, 250, 250} << true;
    QTest::newRow("ModuleView") << "ModuleView" << strings({"Slot", "Module", "ModuleIdent"}) << QList<int>{150, 150}
                                << false;
    QTest::newRow("PdoAssignView") << "PdoAssignView" << strings({"Index", "Enable"}) << QList<int>{85} << false;
    QTest::newRow("PdoContentView") << "PdoContentView" << content << QList<int>{85, 85, 85, 185, 85, 85} << true;
    QTest::newRow("mPdoListView") << "mPdoListView" << pdoList << QList<int>{60, 50, 180, 50, 50} << false;
    QTest::newRow("mPdoContentView") << "mPdoContentView" << content << QList<int>{85, 85, 85, 185, 85, 85} << true;
    // These two stretch their sections, so only their labels are fixed.
    QTest::newRow("FmmuView") << "FmmuView" << strings({"Name", "Sm", "Su", "Oponly"}) << QList<int>{} << false;
    QTest::newRow("SmView") << "SmView"
                            << strings({"Sm", "StartAddress", "length", "Data", "MinSize", "MaxSize", "DefaultSize"})
                            << QList<int>{} << true;
}

void TestMainWindow::tableViewsHaveTheirHeaders()
{
    QFETCH(QString, view);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, widths);
    QFETCH(bool, contextMenu);
    // Uses findChild() directly, so that a missing view fails its own row through QVERIFY, while
    // child() would end the whole run.
    auto *table = window->findChild<QTableView *>(view);
    QVERIFY(table);
    // The cast gives null for another kind of model, so this also fixes the model class that the
    // views are filled through.
    auto *model = qobject_cast<QStandardItemModel *>(table->model());
    QVERIFY(model);
    QCOMPARE(model->columnCount(), labels.size());
    for (int column = 0; column < labels.size(); ++column)
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), labels.at(column));
    // Runs over `widths` and not over the labels, so a row with an empty list checks no width at
    // all.
    for (int column = 0; column < widths.size(); ++column)
        QCOMPARE(table->columnWidth(column), widths.at(column));
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QCOMPARE(table->contextMenuPolicy(), contextMenu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
}

// The number in an entry's text is one more than its index, while the item data equals the index.
// That data matches the type stored in a device, so reordering the entries or numbering the data
// from 1 would change the meaning of stored types.
void TestMainWindow::deviceTypeEntries()
{
    auto *types = child<QComboBox>("comboBox_DeviceType");
    QCOMPARE(types->count(), 6);
    QCOMPARE(types->itemText(0), ts("1:IOBlock(单IO模块)"));
    QCOMPARE(types->itemText(2), ts("3:MultiDriver(多电机)"));
    QCOMPARE(types->itemText(5), ts("6:耦合器不能识别模块，需要预置手动插入模块，没有F050字典"));
    for (int index = 0; index < 6; ++index)
        QCOMPARE(types->itemData(index).toInt(), index);
}

// ---------------------------------------------------------------------------------------------------------------
// The "Open xml" command

void TestMainWindow::openCommandListsFiles()
{
    // Each element of openAnswers answers one file dialog, so this is a single dialog in which two
    // files were chosen, and not two dialogs.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/three_devices.xml")),
                                        gui::testData(QStringLiteral("gui/one_device.xml"))};
    action("actionimport")->trigger();

    // The file dialog itself is recorded in `shown`, so a size of 1 means that no message box
    // followed it. messages() leaves file dialogs out, as the cancelled command shows.
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown.first().text, ts("文件对话框！\nXML文件(*xml)"));
    QCOMPARE(treeTexts(tree()),
             (strings({"three_devices.xml", "  Alpha", "  Beta", "  Gamma", "one_device.xml", "  Drive X"})));
    for (int file = 0; file < 2; ++file) {
        QTreeWidgetItem *item = tree()->topLevelItem(file);
        QVERIFY(item->isExpanded());
        QCOMPARE(item->checkState(0), Qt::Checked);
        for (int device = 0; device < item->childCount(); ++device)
            QCOMPARE(item->child(device)->checkState(0), Qt::Checked);
    }
    QVERIFY(tree()->selectedItems().isEmpty());
    // Loading selects nothing: the index stays at -1 until an item is clicked.
    QCOMPARE(currentfileindex, -1);

    // The same file again is a second, independent record.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/one_device.xml"))};
    action("actionimport")->trigger();
    QCOMPARE(tree()->topLevelItemCount(), 3);
    QCOMPARE(tree()->topLevelItem(2)->text(0), QStringLiteral("one_device.xml"));
}

// No answer is queued, so the file dialog returns as if the user had cancelled it.
void TestMainWindow::openCommandCancelled()
{
    show({makeFile("/a/b/kept.xml", {makeDevice("K")})});
    // The unchecked mark is the probe for a rebuild. A rebuild sets marks back to checked, so
    // finding it checked at the end proves that the tree was built again although the list did not
    // change.
    tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    action("actionimport")->trigger();
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Please select a xml file to open")});
    QCOMPARE(dialogs->shown.last().title, QStringLiteral("xml parser"));
    // Rebuilt from the unchanged list: same entries, marks reset.
    QCOMPARE(treeTexts(tree()), (strings({"kept.xml", "  K"})));
    QCOMPARE(tree()->topLevelItem(0)->checkState(0), Qt::Checked);
}

// Each message is only the start of the text that is expected. The rest varies: for the malformed
// file the column number follows "列:", and for the missing file the reason from the system follows
// the path.
void TestMainWindow::openCommandStopsAtFailure_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("not EtherCAT") << gui::testData(QStringLiteral("gui/not_ethercat.xml")) << "warning"
                                  << "this xml file not is ethercat xml\n";
    QTest::newRow("malformed") << gui::testData(QStringLiteral("gui/malformed.xml")) << "information"
                               << ts("XML Field format error， 行:5, 列:");
    const QString missing = gui::testData(QStringLiteral("gui/missing.xml"));
    QTest::newRow("missing") << missing << "warning"
                             << QStringLiteral("The file cannot be read %1:\n").arg(QDir::toNativeSeparators(missing));
}

void TestMainWindow::openCommandStopsAtFailure()
{
    QFETCH(QString, bad);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The bad file stands between two good ones, so the test can tell that the files before it are
    // kept and that the files after it are not opened.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/three_devices.xml")), bad,
                                        gui::testData(QStringLiteral("gui/one_device.xml"))};
    action("actionimport")->trigger();

    QCOMPARE(dialogs->messages().size(), 1);
    QCOMPARE(dialogs->shown.last().kind, kind);
    QCOMPARE(dialogs->shown.last().title, QStringLiteral("xml parser"));
    QVERIFY2(dialogs->shown.last().text.startsWith(message), qPrintable(dialogs->shown.last().text));
    // The first file is loaded, the third never read, and the tree waits for the next rebuild.
    QCOMPARE(g_xmlfiledevices.size(), 1);
    // The tree is still empty although the list already holds one file, because the command ends
    // at the failure without rebuilding. List and tree may therefore differ in length, which
    // moreFilesThanTreeIsSafe() builds on.
    QCOMPARE(tree()->topLevelItemCount(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The device list

void TestMainWindow::checkMarksPropagate()
{
    show({makeFile("/x/three.xml", {makeDevice("A"), makeDevice("B"), makeDevice("C")}),
          makeFile("/x/other.xml", {makeDevice("D")})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);

    // A file's mark sums up its devices: with A off and B and C on it is partial, and with all
    // three off it is unchecked.
    gui::clickCheckBox(tree(), file->child(0));
    QCOMPARE(file->child(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(file->checkState(0), Qt::PartiallyChecked);
    gui::clickCheckBox(tree(), file->child(1));
    gui::clickCheckBox(tree(), file->child(2));
    QCOMPARE(file->checkState(0), Qt::Unchecked);

    gui::clickCheckBox(tree(), file);
    QCOMPARE(file->checkState(0), Qt::Checked);
    for (int device = 0; device < 3; ++device)
        QCOMPARE(file->child(device)->checkState(0), Qt::Checked);

    // A partially checked file becomes checked with all its devices.
    gui::clickCheckBox(tree(), file->child(1));
    QCOMPARE(file->checkState(0), Qt::PartiallyChecked);
    gui::clickCheckBox(tree(), file);
    QCOMPARE(file->checkState(0), Qt::Checked);
    QCOMPARE(file->child(1)->checkState(0), Qt::Checked);

    gui::clickCheckBox(tree(), file);
    QCOMPARE(file->child(2)->checkState(0), Qt::Unchecked);
    QCOMPARE(tree()->topLevelItem(1)->checkState(0), Qt::Checked); // the other file is untouched

    // At this point the first file is fully unchecked and the second fully checked. Ticking C
    // again leaves (0, 2) and (1, 0), pairs of file index and device index in tree order.
    gui::clickCheckBox(tree(), file->child(2));
    QCOMPARE(window->tickedDevicePositions(), (QVector<QPair<int, int>>{{0, 2}, {1, 0}}));
}

// A click on the text selects a device without touching any mark. Were the marks recomputed by a
// click, A would be ticked again or the file would lose its partial state.
void TestMainWindow::clickOnTextKeepsMarks()
{
    show({makeFile("/x/three.xml", {makeDevice("A"), makeDevice("B")})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);
    gui::clickCheckBox(tree(), file->child(0));
    gui::clickItem(tree(), file->child(1));
    QCOMPARE(file->child(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(file->child(1)->checkState(0), Qt::Checked);
    QCOMPARE(file->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(currentdeviceindex, 1);
}

void TestMainWindow::clickSelects()
{
    struct_EtherCatDevice device = makeDevice("B");
    device.TypeAttributes.Product_Code = 0x55;
    // The device with the code stands at file 1, device 1, so a mix-up of the two indices, or an
    // index stuck at 0, would show another device.
    show({makeFile("/x/one.xml", {makeDevice("A")}), makeFile("/x/two.xml", {makeDevice("X"), device})});

    gui::clickItem(tree(), tree()->topLevelItem(1)->child(1));
    QCOMPARE(currentfileindex, 1);
    QCOMPARE(currentdeviceindex, 1);
    QCOMPARE(child<QLineEdit>("ProductCodeEdit")->text(), QStringLiteral("0x55"));

    // A click on a file sets the file index and puts the device index at -1, so -1 is a normal
    // state in which the panel fields are empty.
    gui::clickItem(tree(), tree()->topLevelItem(0));
    QCOMPARE(currentfileindex, 0);
    QCOMPARE(currentdeviceindex, -1);
    QVERIFY(child<QLineEdit>("ProductCodeEdit")->text().isEmpty());
}

void TestMainWindow::deleteKeyTwice_data()
{
    QTest::addColumn<bool>("fileSelected");
    QTest::addColumn<QStringList>("after");
    // A is deleted first, B moves up to index 0 and is deleted by the second key, and C remains.
    QTest::newRow("device 0") << false << strings({"one.xml", "  C", "two.xml", "  D", "three.xml", "  E"});
    // Here "one.xml" goes first, "two.xml" moves up to index 0 and goes next, and "three.xml"
    // remains.
    QTest::newRow("file") << true << strings({"three.xml", "  E"});
}

void TestMainWindow::deleteKeyTwice()
{
    QFETCH(bool, fileSelected);
    QFETCH(QStringList, after);
    show({makeFile("/x/one.xml", {makeDevice("A"), makeDevice("B"), makeDevice("C")}),
          makeFile("/x/two.xml", {makeDevice("D")}), makeFile("/x/three.xml", {makeDevice("E")})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);
    gui::clickItem(tree(), fileSelected ? file : file->child(0));
    pressDelete(Qt::Key_Delete);
    pressDelete(Qt::Key_Backspace); // the same command; the indices stay, so it takes what moved up
    QCOMPARE(treeTexts(tree()), after);
    QVERIFY(child<QLineEdit>("ProductCodeEdit")->text().isEmpty());
    // A deletion rebuilds the tree, so the marks of the remaining files are checked again.
    for (int index = 0; index < tree()->topLevelItemCount(); ++index)
        QCOMPARE(tree()->topLevelItem(index)->checkState(0), Qt::Checked);
}

void TestMainWindow::contextMenuDeletes()
{
    show({makeFile("/x/one.xml", {makeDevice("A"), makeDevice("B")})});
    QTreeWidgetItem *device = tree()->topLevelItem(0)->child(1);
    tree()->setCurrentItem(device);
    QString entries;
    // Has to be set before the signal is emitted, because the menu is answered while it is open.
    // Returning false for a widget that is not a menu says that it is not the expected one. The
    // lambda keeps a reference to `entries`, so that string has to outlive the menu.
    dialogs->watch.expected = [&entries](QWidget *widget) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (!menu)
            return false;
        for (QAction *entry : menu->actions())
            entries += entry->text();
        if (!menu->actions().isEmpty())
            menu->actions().first()->trigger();
        // Closes the menu after the entry was triggered, so that the code which opened it can go
        // on.
        menu->close();
        return true;
    };
    // visualItemRect() gives viewport coordinates, which is what the signal carries for an item
    // view, so the point hits the device. Emitting the signal stands in for a right click.
    emit tree()->customContextMenuRequested(tree()->visualItemRect(device).center());
    QCOMPARE(entries, QStringLiteral("Delete"));
    QCOMPARE(treeTexts(tree()), (strings({"one.xml", "  A"})));
}

void TestMainWindow::moreFilesThanTreeIsSafe()
{
    // Open "first.xml", then a command that loads one more file and stops at a failing one: the list holds two
    // files while the tree shows one.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/one_device.xml"))}
                         << QStringList{gui::testData(QStringLiteral("gui/three_devices.xml")),
                                        gui::testData(QStringLiteral("gui/not_ethercat.xml"))};
    // The first command leaves one file in list and tree. The second appends "three_devices.xml"
    // to the list and then stops at the failing file before the tree is rebuilt.
    action("actionimport")->trigger();
    action("actionimport")->trigger();
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QCOMPARE(tree()->topLevelItemCount(), 1);

    // The ticked positions come from the items in the tree, so the second file contributes none of
    // its three devices.
    QCOMPARE(window->tickedDevicePositions(), (QVector<QPair<int, int>>{{0, 0}}));
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    QCOMPARE(child<QLineEdit>("ProductCodeEdit")->text(), QStringLiteral("0x1234"));
    // With its only device unticked the file becomes unchecked too. The click on the file's text
    // afterwards selects it for the deletion below and keeps that mark.
    gui::clickCheckBox(tree(), tree()->topLevelItem(0)->child(0));
    gui::clickItem(tree(), tree()->topLevelItem(0));
    QCOMPARE(tree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    QVERIFY(window->tickedDevicePositions().isEmpty());

    // Deleting the shown file rebuilds the tree, which now lists the file that had no item.
    pressDelete();
    QCOMPARE(treeTexts(tree()), (strings({"three_devices.xml", "  Alpha", "  Beta", "  Gamma"})));
}

// ---------------------------------------------------------------------------------------------------------------
// Drops and the OXL import

void TestMainWindow::dropMixedFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The Chinese file name checks that the path survives the way from the drop to the file
    // functions, and it shows up again in the tree.
    const QString oxl = dir.filePath(ts("导出设备.oxl"));
    struct_EtherCatDevice exported = makeDevice("Exported", 0);
    exported.TypeAttributes.Product_Code = 0x77;
    QVERIFY(gui::writeOxl(oxl, {exported}));
    const QString unsupported = gui::testData(QStringLiteral("gui/notes.txt"));
    const QString malformed = gui::testData(QStringLiteral("gui/malformed.xml"));
    const QString missingOxl = dir.filePath(QStringLiteral("gone.oxl"));

    // The three files that fail are followed by a good one, since a drop goes on after a failure.
    // The "Open xml" command differs here: it stops at the first one.
    gui::dropFiles(window.get(), {gui::testData(QStringLiteral("gui/three_devices.xml")), oxl, unsupported, malformed,
                                  missingOxl, gui::testData(QStringLiteral("gui/one_device.xml"))});

    const QStringList messages = dialogs->messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0),
             QStringLiteral("The file unsupport be read %1:\n").arg(QDir::toNativeSeparators(unsupported)));
    QVERIFY2(messages.at(1).startsWith(ts("XML Field format error， 行:5, 列:")), qPrintable(messages.at(1)));
    // `shown` and messages() have matching positions in this test, because a drop opens no file
    // dialog that would shift them.
    QCOMPARE(dialogs->shown.at(1).kind, QStringLiteral("information"));
    QCOMPARE(messages.at(2), QStringLiteral("File open failure again %1:\n Unknown ecoding error.\nNo such file or "
                                            "directory")
                                 .arg(QDir::toNativeSeparators(missingOxl)));
    QCOMPARE(dialogs->shown.at(2).title, QStringLiteral("oxl parser"));
    // Every loaded file is listed in drop order; the OXL device comes back named by its product code.
    QCOMPARE(treeTexts(tree()), (strings({"three_devices.xml", "  Alpha", "  Beta", "  Gamma", "导出设备.oxl", "  0x77",
                                          "one_device.xml", "  Drive X"})));
}

void TestMainWindow::dropWithoutUrls()
{
    show({makeFile("/x/one.xml", {makeDevice("A")})});
    // Works as a probe: a rebuild would check this mark again, so finding it unchecked at the end
    // shows that the tree was left alone.
    tree()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // The drag itself is refused at its enter; URLs of any kind are accepted.
    QMimeData text;
    text.setText(QStringLiteral("just text"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &refused);
    QVERIFY(!refused.isAccepted());
    QMimeData urls;
    // A web address passes the enter check because only the presence of URLs counts at that stage.
    // Whether a path can be read is decided when it is dropped.
    urls.setUrls({QUrl(QStringLiteral("http://example.com/a.xml"))});
    QDragEnterEvent accepted(QPoint(5, 5), Qt::CopyAction, &urls, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &accepted);
    QVERIFY(accepted.isAccepted());

    // Sends the text to the drop handling as well, so that it has to cope with data without URLs
    // and not count on the enter check.
    gui::dropText(window.get(), QStringLiteral("just text"));
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("file does not exist\n")});
    QCOMPARE(dialogs->shown.first().title, QStringLiteral("warning"));
    QCOMPARE(tree()->topLevelItem(0)->checkState(0), Qt::Unchecked); // no rebuild
}

void TestMainWindow::dropExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readAsEsi");
    // The rows agree with one rule: the file name's part after its last dot, or the whole name if
    // it has no dot, has to contain "xml" in lower case. So "xmlx" and "devicexml" are read, and
    // "XML" and "bak" are not.
    QTest::newRow(".XML") << "device.XML" << false;
    QTest::newRow(".xmlx") << "device.xmlx" << true;
    QTest::newRow(".xml.bak") << "device.xml.bak" << false;
    QTest::newRow("no dot") << "devicexml" << true;
    // The folder has the fitting ending but the file name is just "device", so only the name
    // without its folder may decide.
    QTest::newRow("dot in folder only") << "dir.xml/device" << false;
}

void TestMainWindow::dropExtensions()
{
    QFETCH(QString, name);
    QFETCH(bool, readAsEsi);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // Needed for the row with a folder in its name, since copy() does not create folders. In the
    // other rows the folder exists already and mkpath() still returns true.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Every row uses the same valid content, so the name alone decides between reading and
    // refusing.
    QVERIFY(QFile::copy(gui::testData(QStringLiteral("gui/one_device.xml")), path));
    gui::dropFiles(window.get(), {path});
    if (readAsEsi) {
        QVERIFY(dialogs->messages().isEmpty());
        QCOMPARE(g_xmlfiledevices.size(), 1);
    } else {
        QCOMPARE(dialogs->messages(),
                 QStringList{QStringLiteral("The file unsupport be read %1:\n").arg(QDir::toNativeSeparators(path))});
        QVERIFY(g_xmlfiledevices.isEmpty());
    }
}

void TestMainWindow::oxlImportCommand()
{
    action("actionInPort_oxl")->trigger();
    QCOMPARE(dialogs->shown.first().text, ts("文件对话框！\nOXL文件(*oxl)"));
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("Please select a oxl file to open")});
    QCOMPARE(dialogs->shown.last().title, QStringLiteral("oxl parser"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chinese = dir.filePath(ts("设备配置.oxl"));
    struct_EtherCatDevice exported = makeDevice("Exported", 1);
    exported.TypeAttributes.Product_Code = 0xbeef;
    // The same device is written twice and comes back as two entries, so the import does not merge
    // equal devices.
    QVERIFY(gui::writeOxl(chinese, {exported, exported}));
    const QString missing = dir.filePath(ts("没有.oxl"));
    // Drops what the cancelled command recorded, so that the messages checked below come from the
    // second command.
    dialogs->clear();
    // The missing file comes first, so the import of the other one shows that a failure does not
    // end the command.
    dialogs->openAnswers << QStringList{missing, chinese};
    action("actionInPort_oxl")->trigger();
    // Only the missing file is reported; the Chinese-named one is imported.
    QCOMPARE(treeTexts(tree()), strings({"设备配置.oxl", "  0xbeef", "  0xbeef"}));
    QCOMPARE(dialogs->messages(), QStringList{QStringLiteral("File open failure again %1:\n Unknown ecoding error."
                                                             "\nNo such file or directory")
                                                  .arg(QDir::toNativeSeparators(missing))});
}

void TestMainWindow::oxlImportStoppedEarly()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString cutOff = dir.filePath(QStringLiteral("cut.oxl"));
    struct_EtherCatDevice exported = makeDevice("Exported", 1);
    exported.TypeAttributes.Product_Code = 0x51;
    QVERIFY(gui::writeOxl(cutOff, {exported}));
    // A second export that stops inside its General record, as a crash during an append leaves it.
    QFile file(cutOff);
    QVERIFY(file.open(QIODevice::Append));
    // fromHex() skips the blanks, so this appends 12 bytes behind the complete export.
    file.write(QByteArray::fromHex("409c0000 50000000 9a000000"));
    // Taken after the append, because the expected warning names the number of bytes in the whole
    // file, which is the complete export plus 12.
    const qint64 size = file.size();
    file.close();
    const QString folder = dir.filePath(QStringLiteral("folder.oxl"));
    QVERIFY(QDir().mkdir(folder));

    dialogs->openAnswers << QStringList{cutOff, folder};
    action("actionInPort_oxl")->trigger();
    // The complete export is imported; each file that stopped early gets one warning with the reason.
    QCOMPARE(treeTexts(tree()), strings({"cut.oxl", "  0x51"}));
    // A folder opens as a stream on POSIX systems and fails its first read; Windows opens no folder with fopen.
    FILE *folderStream = OXL_open_file(folder, "rb");
    // Read directly after the call, since later library calls may overwrite errno. It only has a
    // meaning here if the stream is null.
    const int openError = errno;
    // The expected text follows what this system does with a folder: if it opened, the first read
    // fails with the EISDIR text, and if it did not, the open error just saved is quoted.
    const QString folderMessage =
        folderStream ? QStringLiteral("The oxl file was not read to its end %1:\ncannot be read: %2\n")
                           .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(EISDIR)))
                     : QStringLiteral("File open failure again %1:\n Unknown ecoding error.\n%2")
                           .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(openError)));
    // fclose() must not be given a null pointer, which is what a refused folder leaves here.
    if (folderStream)
        std::fclose(folderStream);
    // The messages follow the order of the chosen files, the cut file first, which also shows that
    // the first warning did not end the import.
    QCOMPARE(dialogs->messages(),
             (QStringList{QStringLiteral("The oxl file was not read to its end %1:\ncut off after %2 bytes\n")
                              .arg(QDir::toNativeSeparators(cutOff))
                              .arg(size),
                          folderMessage}));
    QCOMPARE(dialogs->shown.last().title, QStringLiteral("oxl parser"));
}

// ---------------------------------------------------------------------------------------------------------------
// The device information panel

void TestMainWindow::identityFields()
{
    struct_EtherCatDevice device = makeDevice("Servo", 1);
    device.TypeAttributes.type = "伺服 A";
    device.TypeAttributes.Product_Code = 0x1234;
    device.TypeAttributes.Revision_No = 0xABCDEF;
    device.TypeAttributes.Serial_No = 0;
    device.configindex = 0x10;
    device.detectindex = 0;
    struct_FilenameDevice file = makeFile("/x/servo.xml", {device});
    // makeFile() takes no vendor, so it is set on the finished file before show() copies that into
    // the list.
    file.Vendor_Id = 0x2;
    show({file});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));

    QCOMPARE(child<QLineEdit>("TypeEdit")->text(), ts("伺服 A"));
    // RevisionEdit and ProductCodeEdit both show the product code, while the revision number
    // 0xABCDEF appears in RevisonNoEdit.
    QCOMPARE(child<QLineEdit>("RevisionEdit")->text(), QStringLiteral("0x1234"));
    QCOMPARE(child<QLineEdit>("ProductCodeEdit")->text(), QStringLiteral("0x1234"));
    QCOMPARE(child<QLineEdit>("VendorEdit")->text(), QStringLiteral("0x2"));
    // Numbers are shown in lower-case hexadecimal without padding, so 0x2 stays "0x2". Zero is the
    // exception and is shown as "0x00".
    QCOMPARE(child<QLineEdit>("RevisonNoEdit")->text(), QStringLiteral("0xabcdef"));
    QCOMPARE(child<QLineEdit>("SerialNo")->text(), QStringLiteral("0x00"));
    QCOMPARE(child<QLineEdit>("ConfigModuleEdit")->text(), QStringLiteral("0x10"));
    QCOMPARE(child<QLineEdit>("DetectModuleEdit")->text(), QStringLiteral("0x00"));
    QCOMPARE(child<QComboBox>("comboBox_DeviceType")->currentText(), ts("2:SingleDriver(单电机)"));
    // The device was built without an axis count. The 1 comes from the rule for type 1, which runs
    // when the device is selected.
    QCOMPARE(child<QLineEdit>("DriveAxies")->text(), QStringLiteral("0x1"));
    QVERIFY(!child<QLineEdit>("DriveAxies")->isEnabled());
    QVERIFY(!child<QLineEdit>("ConfigModuleEdit")->isEnabled());
    // Without operation modes the DC box stays empty.
    QCOMPARE(child<QComboBox>("comboBox_Dc")->count(), 0);
    QVERIFY(!child<QCheckBox>("checkBox_Dc1")->isChecked());

    // A file item empties the panel; the type box keeps its entry and DriveAxies its text.
    gui::clickItem(tree(), tree()->topLevelItem(0));
    QVERIFY(child<QLineEdit>("TypeEdit")->text().isEmpty());
    QVERIFY(child<QLineEdit>("ConfigModuleEdit")->text().isEmpty());
    QCOMPARE(child<QComboBox>("comboBox_DeviceType")->currentIndex(), 1);
    QCOMPARE(child<QLineEdit>("DriveAxies")->text(), QStringLiteral("0x1"));
}

void TestMainWindow::typeChangeSetsAxes_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("slotGroups"); // 0: no slot groups, 1: slot groups, -1: no slots at all
    QTest::addColumn<int>("axes");
    QTest::addColumn<bool>("moduleIndices");
    QTest::newRow("IOBlock") << 0 << 1 << 0 << false;
    QTest::newRow("SingleDriver") << 1 << 1 << 1 << false;
    // Only "Axis A" in group 0 and "Axis B" in group 1 count, which gives 2. "Axis C" has group
    // -1, and the slot in group 5 lacks the capitalised "Axis" in its name.
    QTest::newRow("MultiDriver, slot groups") << 2 << 1 << 2 << false;
    // With a group count of 0, names and groups play no part and the result is the number of
    // slots, here 4.
    QTest::newRow("MultiDriver, no slot groups") << 2 << 0 << 4 << false;
    QTest::newRow("MultiDriver, no slots") << 2 << -1 << 0 << false;
    QTest::newRow("coupler 4") << 3 << 1 << 0 << true;
    QTest::newRow("special 5") << 4 << 1 << 0 << true;
    // Entry index 5 leaves the two module index fields disabled; of the six types only indices 3
    // and 4 enable them.
    QTest::newRow("coupler 6") << 5 << 1 << 0 << false;
}

void TestMainWindow::typeChangeSetsAxes()
{
    QFETCH(int, entry);
    QFETCH(int, slotGroups);
    QFETCH(int, axes);
    QFETCH(bool, moduleIndices);
    // Start from another type, so choosing the entry changes the box.
    struct_EtherCatDevice device = makeDevice("Multi", std::uint16_t((entry + 1) % 6));
    // A leftover value that no row expects, so a row with 0 axes proves that the count was written
    // and not just left alone.
    device.m_iDriveAxies = 0x33;
    if (slotGroups >= 0) {
        // Axis slots in groups 0 and 1, one axis without a group, and one in group 5 whose name lacks "Axis".
        device.Slots.vslot = {makeSlot("Axis A", 0), makeSlot("Axis B", 1), makeSlot("Axis C", -1),
                              makeSlot("axis lower-case", 5)};
        device.Slots.Attributes.m_MaxSlotGroupCount = slotGroups;
    }
    // The tested device is the second one, so a rule that wrote to device 0 would be noticed.
    show({makeFile("/x/m.xml", {makeDevice("Other", 0), device})});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(1));

    child<QComboBox>("comboBox_DeviceType")->setCurrentIndex(entry);
    const struct_EtherCatDevice &stored = g_xmlfiledevices.at(0).device.at(1);
    QCOMPARE(int(stored.m_iDeviceType), entry);
    QCOMPARE(int(stored.m_iDriveAxies), axes);
    // Shows the stored count as the panel does: 4 becomes "0x4" and 0 becomes "0x00".
    QCOMPARE(child<QLineEdit>("DriveAxies")->text(),
             axes ? QStringLiteral("0x%1").arg(axes, 0, 16) : QStringLiteral("0x00"));
    QCOMPARE(child<QLineEdit>("DriveAxies")->isEnabled(), entry == 2);
    QCOMPARE(child<QLineEdit>("ConfigModuleEdit")->isEnabled(), moduleIndices);
    QCOMPARE(child<QLineEdit>("DetectModuleEdit")->isEnabled(), moduleIndices);
    QCOMPARE(child<QLineEdit>("ProductCodeEdit")->text(), QStringLiteral("0x00")); // shown again
}

void TestMainWindow::selectingRunsTypeRules()
{
    // Together the three devices show that the type rules run on selection alone, without a change
    // in the box, and that they treat a stored axis count differently by type.
    struct_EtherCatDevice multi = makeDevice("Multi", 2);
    multi.m_iDriveAxies = 7;
    struct_EtherCatDevice single = makeDevice("Single", 1);
    single.m_iDriveAxies = 9;
    struct_EtherCatDevice odd = makeDevice("Odd", 9);
    show({makeFile("/x/m.xml", {multi, single, odd})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);

    gui::clickItem(tree(), file->child(0));
    // A multi-axis drive keeps its stored axes.
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDriveAxies), 7);
    QCOMPARE(child<QLineEdit>("DriveAxies")->text(), QStringLiteral("0x7"));
    QVERIFY(child<QLineEdit>("DriveAxies")->isEnabled());

    gui::clickItem(tree(), file->child(1));
    // For a single drive the count is always 1, so merely selecting this device replaces the
    // stored 9.
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(1).m_iDriveAxies), 1);
    QVERIFY(!child<QLineEdit>("DriveAxies")->isEnabled());

    // A type outside the six entries leaves the box without a current entry and the device unchanged.
    gui::clickItem(tree(), file->child(2));
    QCOMPARE(child<QComboBox>("comboBox_DeviceType")->currentIndex(), -1);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(2).m_iDeviceType), 9);
}

void TestMainWindow::f030Warning()
{
    // The warning needs two things at once: a device whose DownloadModuleIdentList is set, and the
    // choice of entry index 5. The second device, built without the flag, gets the same entry and
    // no message.
    struct_EtherCatDevice coupler = makeDevice("Coupler F030", 0);
    coupler.Slots.Attributes.DownloadModuleIdentList = true;
    show({makeFile("/x/c.xml", {coupler, makeDevice("Plain", 0)})});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    child<QComboBox>("comboBox_DeviceType")->setCurrentIndex(5);
    QCOMPARE(dialogs->messages(),
             QStringList{ts("当前设备支持写F030，建议配置设备类型为类型4。请谨慎操作 Coupler F030:\n")});
    QCOMPARE(dialogs->shown.first().title, QStringLiteral("xml parser"));
    // The message only warns. The chosen type is stored all the same and its rule sets the axes to
    // 0.
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDeviceType), 5);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDriveAxies), 0);

    dialogs->clear();
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(1));
    child<QComboBox>("comboBox_DeviceType")->setCurrentIndex(5);
    QVERIFY(dialogs->messages().isEmpty());
}

void TestMainWindow::driveAxiesEditing()
{
    show({makeFile("/x/m.xml", {makeDevice("Multi", 2), makeDevice("IO", 0)})});
    auto *axes = child<QLineEdit>("DriveAxies");
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    axes->setFocus();
    axes->selectAll();
    // Typing and pressing Return goes through the same signal as a user's edit. The text is read
    // as hexadecimal because of its 0x prefix and is written back in lower case.
    QTest::keyClicks(axes, QStringLiteral("0x1A"));
    QTest::keyClick(axes, Qt::Key_Return);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDriveAxies), 0x1a);
    QCOMPARE(axes->text(), QStringLiteral("0x1a"));

    axes->selectAll();
    // Without a prefix the text is read as decimal. 70000 is 65536 + 4464, so 4464 is what remains
    // in 16 bits.
    QTest::keyClicks(axes, QStringLiteral("70000")); // kept to 16 bits
    QTest::keyClick(axes, Qt::Key_Return);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDriveAxies), 70000 & 0xffff);

    // For any other type the edit stores 0.
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(1));
    // The field is disabled for this type, so it is enabled and its signal emitted by hand. That
    // reaches the rule which stores 0 and replaces the typed 5 by "0x00".
    axes->setEnabled(true);
    axes->setText(QStringLiteral("5"));
    emit axes->editingFinished();
    QCOMPARE(axes->text(), QStringLiteral("0x00"));
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(1).m_iDriveAxies), 0);
}

void TestMainWindow::operationModes()
{
    struct_EtherCatDevice device = makeDevice("DC", 0);
    device.vopmode = {makeMode("Free Run", 0x0), makeMode("DC Sync0", 0x300), makeMode("DC Sync01", 0x700)};
    show({makeFile("/x/dc.xml", {device})});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    auto *modes = child<QComboBox>("comboBox_Dc");
    QCOMPARE(modes->count(), 3);
    // The first mode in the device's list is the active one; the box and the SyncEdit field both
    // follow it.
    QCOMPARE(modes->currentText(), QStringLiteral("Free Run"));
    QCOMPARE(child<QLineEdit>("SyncEdit")->text(), QStringLiteral("0x00"));
    QVERIFY(!child<QCheckBox>("checkBox_Dc1")->isChecked());

    // Choosing a mode swaps it with the first one. Of [Free Run, Sync0, Sync01] index 2 makes
    // [Sync01, Sync0, Free Run]. Moving it to the front instead would give [Sync01, Free Run,
    // Sync0], which the check of position 1 rules out.
    modes->setCurrentIndex(2);
    const QVector<Struct_DCOpMode> &stored = g_xmlfiledevices.at(0).device.at(0).vopmode;
    QCOMPARE(stored.at(0).Desc, QByteArray("DC Sync01"));
    QCOMPARE(stored.at(1).Desc, QByteArray("DC Sync0"));
    QCOMPARE(stored.at(2).Desc, QByteArray("Free Run"));
    // The box is refilled in the new order, so the chosen mode is now at index 0, and the SyncEdit
    // field shows its 0x700.
    QCOMPARE(modes->currentIndex(), 0);
    QCOMPARE(modes->itemText(0), QStringLiteral("DC Sync01"));
    QCOMPARE(modes->itemText(2), QStringLiteral("Free Run"));
    QCOMPARE(child<QLineEdit>("SyncEdit")->text(), QStringLiteral("0x700"));
    QVERIFY(child<QCheckBox>("checkBox_Dc1")->isChecked());
    QVERIFY(child<QCheckBox>("checkBox_Dc2")->isChecked());
    QVERIFY(child<QCheckBox>("checkBox_Dc3")->isChecked());

    // An entry whose position lies beyond the device's list changes nothing.
    modes->addItem(QStringLiteral("stale"), 3);
    modes->setCurrentIndex(3);
    QCOMPARE(dialogs->messages(), QStringList{ts("超出DC选择范围 DC:\n")});
    QCOMPARE(g_xmlfiledevices.at(0).device.at(0).vopmode.at(0).Desc, QByteArray("DC Sync01"));
}

void TestMainWindow::moduleIndicesStoredOnSwitch()
{
    show({makeFile("/x/c.xml", {makeDevice("Coupler", 3), makeDevice("Other", 3)})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);
    gui::clickItem(tree(), file->child(0));
    auto *config = child<QLineEdit>("ConfigModuleEdit");
    auto *detect = child<QLineEdit>("DetectModuleEdit");
    QVERIFY(config->isEnabled());
    config->setText(QStringLiteral("0x12"));
    detect->setText(QStringLiteral("0x1ffff")); // kept to 16 bits
    // The typed values are stored when the selection moves on, here to the file item. setText()
    // alone does not count as finished editing.
    gui::clickItem(tree(), file);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).configindex), 0x12);
    // 0x1ffff & 0xffff = 0xffff, so a value that is too large loses its upper bits and is not
    // refused.
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).detectindex), 0xffff);
    QCOMPARE(currentdeviceindex, -1);
    // The fields are emptied only after their contents were stored, as the two values read above
    // show.
    QVERIFY(config->text().isEmpty());
    QVERIFY(!config->isEnabled());
}

void TestMainWindow::moduleIndicesStayWithTheShownDevice()
{
    struct_EtherCatDevice kept = makeDevice("Kept", 3);
    kept.configindex = 0x34;
    kept.detectindex = 0x56;
    show({makeFile("/x/c.xml", {makeDevice("Gone", 3), kept, makeDevice("Last", 3)})});
    QTreeWidgetItem *file = tree()->topLevelItem(0);

    // Deleting device 0 empties the panels while the indices now name the device that moved up; the next click
    // must not store the empty fields into it.
    gui::clickItem(tree(), file->child(0));
    pressDelete();
    // The deletion rebuilt the tree and with it destroyed the old items, so the pointer has to be
    // fetched again. "Kept" is now device 0 and "Last" device 1.
    file = tree()->topLevelItem(0);
    gui::clickItem(tree(), file->child(1));
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).configindex), 0x34);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).detectindex), 0x56);

    // A dismissed context menu moves the indices to the right-clicked device while the panels still show the
    // device clicked before: what was typed belongs to the device shown.
    gui::clickItem(tree(), file->child(0));
    child<QLineEdit>("ConfigModuleEdit")->setText(QStringLiteral("0x77"));
    tree()->setCurrentItem(file->child(1));
    // Closes the menu without triggering its entry, so nothing is deleted and only the indices
    // move.
    dialogs->watch.expected = [](QWidget *widget) {
        const bool menu = qobject_cast<QMenu *>(widget);
        if (menu)
            widget->close();
        return menu;
    };
    emit tree()->customContextMenuRequested(tree()->visualItemRect(file->child(1)).center());
    QCOMPARE(currentdeviceindex, 1);
    // This click stores the typed 0x77. It has to go to device 0, which the panels show, and not
    // to device 1, which the current index already names.
    gui::clickItem(tree(), file->child(1));
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).configindex), 0x77);
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(1).configindex), 0);
    QCOMPARE(child<QLineEdit>("ConfigModuleEdit")->text(), QStringLiteral("0x00"));
}

void TestMainWindow::downloadFlag()
{
    show({makeFile("/x/c.xml", {makeDevice("Coupler", 3)})});
    auto *box = child<QCheckBox>("DownlaodCfg");
    box->setChecked(true); // no device selected: nothing to store
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    // Unlike the module indices, the flag is written to the device as soon as the box changes,
    // without waiting for another selection.
    box->setChecked(false);
    QVERIFY(!g_xmlfiledevices.at(0).device.at(0).Slots.Attributes.DownloadModuleIdentList);
    box->setChecked(true);
    QVERIFY(g_xmlfiledevices.at(0).device.at(0).Slots.Attributes.DownloadModuleIdentList);
}

void TestMainWindow::aboutBox()
{
    action("actionAbout")->trigger();
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown.first().kind, QStringLiteral("about"));
    QCOMPARE(dialogs->shown.first().title, ts("Software information(软件信息)"));
    // The text has to end with the version, and the next check keeps it on a single line.
    QVERIFY(dialogs->shown.first().text.endsWith(QStringLiteral("V1.0.28")));
    QVERIFY(!dialogs->shown.first().text.contains(QLatin1Char('\n')));
}

void TestMainWindow::longTextsShownCut()
{
    // A modular coupler whose texts are far longer than any view shows: a name of 20 MB (in two languages), and
    // 100 KB for every other text a view shows (type, PDO and entry names, data types, slot and module names, the
    // module group's comment, a DC mode, a startup command's comment, a dictionary object).
    const QByteArray name = QByteArray("名").repeated(4) + QByteArray("N").repeated(20 << 20);
    const QByteArray longText = QByteArray("t").repeated(100000);
    QFile fixture(gui::testData(QStringLiteral("module/modular.xml")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray esi = fixture.readAll();
    esi.replace(QByteArray("<Name>Modular coupler</Name>"),
                "<Name LcId=\"1031\">" + name + "</Name><Name LcId=\"1033\">" + name + "</Name>");
    esi.replace(QByteArray(">MC-1<"), ">" + longText + "<");
    // Replaces the words wherever they occur in the file. The inserted text holds nothing but a
    // lower-case "t", so a later word of the list cannot match inside an earlier replacement.
    for (const char *text : {"Coupler outputs", "Control", "USINT", "Head", "Term", "DI8", "DO8", "Digital modules"})
        esi.replace(QByteArray(text), longText);
    esi.replace(QByteArray("<CoE PdoAssign=\"true\" PdoConfig=\"true\"/>"),
                "<CoE PdoAssign=\"true\" PdoConfig=\"true\"><InitCmd><Transition>PS</Transition><Index>#x6060</Index>"
                "<SubIndex>0</SubIndex><Data>08</Data><Comment>" +
                    longText + "</Comment></InitCmd></CoE>");
    esi.replace(QByteArray("</Slots>"),
                "</Slots><Dc><OpMode><Name>DC</Name><Desc>" + longText +
                    "</Desc><AssignActivate>#x300</AssignActivate></OpMode></Dc><Profile><Dictionary><Objects><Object>"
                    "<Index>#x6060</Index><Name>" +
                    longText +
                    "</Name><Type>SINT</Type><BitSize>8</BitSize></Object></Objects></Dictionary></Profile>");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(esi);
    // Closing writes out what is still buffered, so the window reads the complete file in the next
    // step.
    file.close();

    window->openDroppedFiles({path});
    // No message means that the altered ESI was still read without complaint.
    QCOMPARE(dialogs->messages(), QStringList());
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    // These three checks keep the length limits below from passing merely because the views are
    // empty. replace() does nothing, and reports nothing, if its text is not in the fixture.
    QVERIFY(child<QTreeWidget>("CoeTree")->topLevelItemCount() > 0);
    QVERIFY(child<QTreeWidget>("ModuleTree")->topLevelItemCount() > 0);
    QVERIFY(child<QComboBox>("comboBox_Dc")->count() > 0);

    // What the window shows is cut, and says so; what it keeps is whole.
    const QString wholeName = QString::fromUtf8(name);
    // The shown form has kShownTextMax characters in all, the last of which is the ellipsis that
    // marks the cut.
    const QString shownName = wholeName.left(kShownTextMax - 1) + QChar(0x2026);
    QCOMPARE(tree()->topLevelItem(0)->child(0)->text(0), shownName);
    QCOMPARE(child<QLineEdit>("NameEdit")->text(), shownName);
    QCOMPARE(child<QComboBox>("comboBox_Dc")->itemText(0),
             QString::fromUtf8(longText.left(kShownTextMax - 1)) + QChar(0x2026));
    // Every text of the fixture is cut, and the work of laying out what the window holds is bounded by that.
    const ShownLengths lengths = shownLengths(window.get());
    // One less than the limit, since the ellipsis ends the run of equal characters.
    QVERIFY2(lengths.run <= kShownTextMax - 1, qPrintable(QString::number(lengths.run)));
    // Leaves room for tool tips, which join several texts that have each been cut already.
    QVERIFY2(lengths.whole <= 5 * kShownTextMax, qPrintable(QString::number(lengths.whole)));
    // The model keeps all of its bytes, so the cut belongs to the display and cannot shorten what
    // is exported.
    QCOMPARE(g_xmlfiledevices.at(0).device.at(0).Name, name);
}

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
