// The window with a large device library: finding a device with the filter line, the tool tips of the tree, the
// keyboard in the tree, the splitter between the tree and the tabs, and the names shown in the window's language.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"
#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "tests/testsupport_devices.h"
#include "ui/mainwindow.h"

namespace {

// Two files: three terminals, then one coupler.
QVector<struct_FilenameDevice> library()
{
    // The first two terminals agree in name, type and product code and differ only in revision
    // (0x100000 and 0x110000), so a test that has to tell them apart must look at the revision.
    struct_FilenameDevice terminals;
    terminals.xmlfilepath = "/esi/Beckhoff EL1xxx.xml";
    terminals.device = {libraryDevice("EL1008 8Ch. Dig. Input 24V, 3ms", "EL1008", 0x3f03052, 0x100000),
                        libraryDevice("EL1008 8Ch. Dig. Input 24V, 3ms", "EL1008", 0x3f03052, 0x110000),
                        libraryDevice("EL1018 8Ch. Dig. Input 24V, 10us", "EL1018", 0x3fa3052, 0x100000)};
    struct_FilenameDevice couplers;
    couplers.xmlfilepath = "/esi/Couplers.xml";
    couplers.device = {libraryDevice("EK1100 EtherCAT Coupler", "EK1100", 0x44c2c52, 0x120000)};
    // The order matters: the tests reach the terminals as top-level item 0 and the coupler as item
    // 1, and compare these positions with currentfileindex.
    return {terminals, couplers};
}

// The shown items as "file" and "  device" lines.
QStringList shownItems(QTreeWidget *tree)
{
    // The number in a device line is its position under the file item, not a count of the shown
    // ones, so a filtered list can start at "  2".
    QStringList lines;
    for (int file = 0; file < tree->topLevelItemCount(); ++file) {
        QTreeWidgetItem *fileItem = tree->topLevelItem(file);
        // isHidden() answers for an item's own row only, so the devices of a hidden file have to
        // be left out together with their file.
        if (fileItem->isHidden())
            continue;
        lines << fileItem->text(0);
        for (int device = 0; device < fileItem->childCount(); ++device) {
            if (!fileItem->child(device)->isHidden())
                lines << QStringLiteral("  %1 %2").arg(device).arg(fileItem->child(device)->text(0));
        }
    }
    return lines;
}

} // namespace

// Each test gets a new window over the two files of library(). What outlives a window (the model,
// the default locale, the organization name) is put back by cleanup() or by a scope guard in the
// test that changes it.
class TestDeviceLibrary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterHidesAndClears();
    void fileWithoutDevicesShownUnfiltered();
    void hiddenDevicesKeepMarksAndAreExported();
    void editingKeysStayInTheFilter();
    void toolTips();
    void splitterHoldsTreeAndTabs();
    void keysShowTheCurrentItem();
    void spaceSpreadsTheMark();
    void settingsKeepFoldersSizeAndSplitter();
    void deviceTypeBoxShowsItsStart();
    void coeIndexAndTypeShownWhole();
    void cutCellsGiveTheirTextAsToolTip();
    void namesInTheWindowsLanguage_data();
    void namesInTheWindowsLanguage();
    void namesToolTipAndExport();

private:
    // Finds a widget by its object name and never returns null. QVERIFY cannot be used here,
    // because it leaves the function with a plain return; qFatal ends the whole test program
    // instead, so a renamed widget stops the run at once.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }
    QTreeWidget *tree() const { return child<QTreeWidget>("DeviceTree"); }
    QLineEdit *filter() const { return child<QLineEdit>("DeviceFilter"); }
    QString shownProductCode() const { return child<QLineEdit>("ProductCodeEdit")->text(); }
    void focusTree();

    // Declared before the window, so it is destroyed after it even when cleanup() has not run.
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

// The window is built on an empty model and the library is put into the model directly, without a
// file being read. DeviceDisplayUpdate() is therefore needed before the tree shows anything.
void TestDeviceLibrary::init()
{
    gui::resetModel();
    dialogs = std::make_unique<FakeDialogs>();
    window = std::make_unique<MainWindow>();
    window->resize(1400, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    g_xmlfiledevices = library();
    window->DeviceDisplayUpdate();
}

// The window goes first, while the dialogs and the model it works with still exist.
void TestDeviceLibrary::cleanup()
{
    window.reset();
    dialogs.reset();
    gui::resetModel();
}

// A widget has the keyboard focus only in the active window; without the activation setFocus()
// would merely note the tree for later, and the keys would not act as they do for a user.
void TestDeviceLibrary::focusTree()
{
    QApplication::setActiveWindow(window.get());
    tree()->setFocus();
}

void TestDeviceLibrary::filterHidesAndClears()
{
    // The typed text is part of the product code 0x3f03052, which no item text contains, so the
    // filter must look at more than the shown names. EL1018 has 0x3fa3052 and drops out.
    QTest::keyClicks(filter(), QStringLiteral("3f03052"));
    QCOMPARE(shownItems(tree()), strings({"Beckhoff EL1xxx.xml", "  0 EL1008 8Ch. Dig. Input 24V, 3ms",
                                          "  1 EL1008 8Ch. Dig. Input 24V, 3ms"}));
    // This is the coupler's revision, written with its prefix; no terminal has it.
    filter()->setText(QStringLiteral("0x120000"));
    QCOMPARE(shownItems(tree()), strings({"Couplers.xml", "  0 EK1100 EtherCAT Coupler"}));
    filter()->setText(QStringLiteral("nothing like it"));
    QVERIFY(shownItems(tree()).isEmpty());

    // A rebuild (here by a delete) keeps the filter applied.
    filter()->setText(QStringLiteral("EL1018"));
    // The click makes EL1018 the current device, which the delete below then removes. It keeps
    // position 2 although the two devices above it are hidden.
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(2));
    QCOMPARE(shownProductCode(), QStringLiteral("0x3fa3052"));
    // Called by name through the meta-object, so the slot need not be public. With EL1018 gone
    // nothing matches the filter any more and the list is empty; a rebuild that forgot the filter
    // would show the three devices left.
    QMetaObject::invokeMethod(window.get(), "device_delete");
    QVERIFY(shownItems(tree()).isEmpty());

    // Esc in the filter clears it and shows everything again.
    filter()->setFocus();
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(filter(), Qt::Key_Escape);
    QVERIFY(filter()->text().isEmpty());
    // The terminals now end at position 1, since clearing the filter does not bring the deleted
    // EL1018 back.
    QCOMPARE(shownItems(tree()),
             strings({"Beckhoff EL1xxx.xml", "  0 EL1008 8Ch. Dig. Input 24V, 3ms",
                      "  1 EL1008 8Ch. Dig. Input 24V, 3ms", "Couplers.xml", "  0 EK1100 EtherCAT Coupler"}));
    QCOMPARE(filter()->placeholderText(), QStringLiteral("Filter devices"));
    QVERIFY(filter()->isClearButtonEnabled());
}

// A module description holds no device: loaded, it stays in the tree until a filter text is typed, as every file does.
void TestDeviceLibrary::fileWithoutDevicesShownUnfiltered()
{
    // Queued for the next open dialog, which the import action below brings up.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("esi/modules_without_comment.xml"))};
    child<QAction>("actionimport")->trigger();
    // The import adds to the two files already loaded instead of replacing them.
    QCOMPARE(g_xmlfiledevices.size(), 3);
    QCOMPARE(g_xmlfiledevices.last().device.size(), 0);
    const QStringList everything =
        strings({"Beckhoff EL1xxx.xml", "  0 EL1008 8Ch. Dig. Input 24V, 3ms", "  1 EL1008 8Ch. Dig. Input 24V, 3ms",
                 "  2 EL1018 8Ch. Dig. Input 24V, 10us", "Couplers.xml", "  0 EK1100 EtherCAT Coupler",
                 "modules_without_comment.xml"});
    QCOMPARE(shownItems(tree()), everything);
    filter()->setText(QStringLiteral("EK1100"));
    QCOMPARE(shownItems(tree()), strings({"Couplers.xml", "  0 EK1100 EtherCAT Coupler"}));
    // Blanks alone count as no filter, so the file without devices comes back too.
    filter()->setText(QStringLiteral("  "));
    QCOMPARE(shownItems(tree()), everything);
}

void TestDeviceLibrary::hiddenDevicesKeepMarksAndAreExported()
{
    gui::clickCheckBox(tree(), tree()->topLevelItem(0)->child(0)); // unticks EL1008 rev 0x100000
    filter()->setText(QStringLiteral("EK1100"));
    QVERIFY(tree()->topLevelItem(0)->isHidden());
    filter()->clear();
    QCOMPARE(tree()->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
    // Two of the three terminals are still ticked, which gives the file item the middle state.
    // Hiding and showing the items must not have changed either mark.
    QCOMPARE(tree()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);

    // Exported while only the coupler is shown: the hidden ticked terminals go into the file too.
    filter()->setText(QStringLiteral("EK1100"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("library.oxl"));
    dialogs->saveAnswers << path;
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QVector<str_FilenameDevice> imported;
    // The export is read back through the program's own import, so the comparison is made on
    // devices and not on the bytes of the file.
    FILE *stream = OXL_open_file(path, "rb");
    QVERIFY(stream);
    int errorCode = 0;
    device_writeoxltodevices(stream, path, imported, &errorCode);
    std::fclose(stream);
    // The devices of both ESI files come back as one file entry, in the order of the tree.
    QCOMPARE(imported.size(), 1);
    QStringList exported;
    for (const struct_EtherCatDevice &device : imported.first().device)
        exported << QStringLiteral("%1 rev %2")
                        .arg(QString::fromUtf8(device.Name))
                        .arg(device.TypeAttributes.Revision_No, 0, 16);
    // The name read back holds the product code in hexadecimal. The two EL1008 share it, so only
    // the revision shows that the unticked one (100000) is missing and its twin (110000) was
    // written.
    QCOMPARE(exported, strings({"0x3f03052 rev 110000", "0x3fa3052 rev 100000", "0x44c2c52 rev 120000"}));
}

void TestDeviceLibrary::editingKeysStayInTheFilter()
{
    // Delete and Backspace delete the selected device anywhere in the window, but not while the user edits the
    // filter text.
    gui::clickItem(tree(), tree()->topLevelItem(1)->child(0));
    // The coupler stays the selected device while the focus moves to the filter, so a key that got
    // through to the window would have something to delete.
    filter()->setFocus();
    QApplication::setActiveWindow(window.get());
    QTest::keyClicks(filter(), QStringLiteral("EK11x"));
    QTest::keyClick(filter(), Qt::Key_Backspace);
    QCOMPARE(filter()->text(), QStringLiteral("EK11"));
    // With the cursor at the start, Delete takes the "E" of "EK11" and leaves "K11". At the end of
    // the text it would have nothing to remove, and the check would prove little.
    QTest::keyClick(filter(), Qt::Key_Home);
    QTest::keyClick(filter(), Qt::Key_Delete);
    QCOMPARE(filter()->text(), QStringLiteral("K11"));
    QCOMPARE(g_xmlfiledevices.at(1).device.size(), 1);
}

void TestDeviceLibrary::toolTips()
{
    // The second EL1008 is taken because its tip must give revision 0x110000, the one thing that
    // sets it apart from the device above it.
    const QString deviceTip = tree()->topLevelItem(0)->child(1)->toolTip(0);
    // The file as the system writes paths ("\\esi\\..." on Windows).
    QCOMPARE(deviceTip, QStringLiteral("EL1008 8Ch. Dig. Input 24V, 3ms\nType: EL1008\nProduct code: 0x3f03052\n"
                                       "Revision: 0x110000\nFile: ") +
                            QDir::toNativeSeparators(QStringLiteral("/esi/Beckhoff EL1xxx.xml")));
    QCOMPARE(tree()->topLevelItem(0)->toolTip(0),
             QDir::toNativeSeparators(QStringLiteral("/esi/Beckhoff EL1xxx.xml")) + QStringLiteral("\n3 devices"));
    // A single device is counted in the singular, unlike the three above.
    QCOMPARE(tree()->topLevelItem(1)->toolTip(0),
             QDir::toNativeSeparators(QStringLiteral("/esi/Couplers.xml")) + QStringLiteral("\n1 device"));
    QVERIFY(filter()->toolTip().contains(QStringLiteral("the export takes every ticked device, shown or hidden")));
}

void TestDeviceLibrary::splitterHoldsTreeAndTabs()
{
    auto *splitter = child<QSplitter>("MainSplitter");
    QCOMPARE(splitter->count(), 2);
    QVERIFY(splitter->widget(0)->isAncestorOf(tree()));
    QVERIFY(splitter->widget(0)->isAncestorOf(filter()));
    QCOMPARE(splitter->widget(1), child<QTabWidget>("tabWidget"));
    // The tree starts at a fifth of the width or wider, for its names (up to 40 %), and can be widened.
    const QList<int> sizes = splitter->sizes();
    const QString shown = QStringLiteral("%1 %2").arg(sizes.at(0)).arg(sizes.at(1));
    // The first condition is a fifth of the width with 20 pixels of slack, the second the upper
    // limit of two fifths. With 1395 pixels to share, 279 and 1116 pass (1136 > 1116), and 558 and
    // 837 are just allowed (1674 <= 1674).
    QVERIFY2(4 * sizes.at(0) + 20 > sizes.at(1) && 3 * sizes.at(0) <= 2 * sizes.at(1), qPrintable(shown));
    splitter->setSizes({420, 980});
    // The tree may be a little narrower than its 420 pixel pane, hence the limit of 400.
    QVERIFY2(tree()->width() > 400, qPrintable(QString::number(tree()->width())));
}

void TestDeviceLibrary::keysShowTheCurrentItem()
{
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    focusTree();
    QCOMPARE(currentdeviceindex, 0);

    QTest::keyClick(tree(), Qt::Key_Down);
    QCOMPARE(tree()->currentItem(), tree()->topLevelItem(0)->child(1));
    QCOMPARE(currentdeviceindex, 1);
    QCOMPARE(child<QLineEdit>("RevisonNoEdit")->text(), QStringLiteral("0x110000"));

    // End goes to the last shown item, the coupler. It is device 0 of file 1, so both indices have
    // to change together.
    QTest::keyClick(tree(), Qt::Key_End);
    QCOMPARE(currentfileindex, 1);
    QCOMPARE(currentdeviceindex, 0);
    QCOMPARE(shownProductCode(), QStringLiteral("0x44c2c52"));

    // A file item empties the panels, as a click on it does.
    QTest::keyClick(tree(), Qt::Key_Up);
    // From the coupler, Up reaches its own file item: the file index stays and only the device
    // index becomes -1.
    QCOMPARE(currentfileindex, 1);
    QCOMPARE(currentdeviceindex, -1);
    QVERIFY(shownProductCode().isEmpty());

    // Type-ahead moves to the item whose text starts with the letters typed.
    QTest::keyClick(tree(), Qt::Key_Home);
    // The letters must arrive as one search text. "EL10" still fits the first two terminals, and
    // only from "EL101" on is the third the match.
    QTest::keyClicks(tree(), QStringLiteral("EL1018"));
    QCOMPARE(currentdeviceindex, 2);
    QCOMPARE(shownProductCode(), QStringLiteral("0x3fa3052"));

    // Moving with the keys changes no check mark; the filter's hidden items are passed over.
    filter()->setText(QStringLiteral("EL1018"));
    focusTree();
    // Home stops at the file item. One Down is then enough to reach device 2, because the two
    // hidden EL1008 are skipped.
    QTest::keyClick(tree(), Qt::Key_Home);
    QTest::keyClick(tree(), Qt::Key_Down);
    QCOMPARE(currentdeviceindex, 2);
    QCOMPARE(shownProductCode(), QStringLiteral("0x3fa3052"));
    for (int device = 0; device < 3; ++device)
        QCOMPARE(tree()->topLevelItem(0)->child(device)->checkState(0), Qt::Checked);
}

// A mark set on a file item goes down to its devices, and a mark set on a device goes up to its
// file, which is then partly checked (here one of three).
void TestDeviceLibrary::spaceSpreadsTheMark()
{
    gui::clickItem(tree(), tree()->topLevelItem(0));
    focusTree();
    QTest::keyClick(tree(), Qt::Key_Space);
    QTreeWidgetItem *terminals = tree()->topLevelItem(0);
    QCOMPARE(terminals->checkState(0), Qt::Unchecked);
    for (int device = 0; device < 3; ++device)
        QCOMPARE(terminals->child(device)->checkState(0), Qt::Unchecked);

    QTest::keyClick(tree(), Qt::Key_Down);
    QTest::keyClick(tree(), Qt::Key_Space);
    QCOMPARE(terminals->child(0)->checkState(0), Qt::Checked);
    QCOMPARE(terminals->checkState(0), Qt::PartiallyChecked);
}

void TestDeviceLibrary::settingsKeepFoldersSizeAndSplitter()
{
    // Without a program name (as in every other test) the dialogs start where they always did.
    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/one_device.xml"))};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    QCOMPARE(dialogs->shown.last().dir, QStringLiteral("."));

    QTemporaryDir settingsDir;
    // The settings go into a temporary folder, so the test neither reads nor changes those of the
    // user running it. The path counts only for QSettings objects created afterwards, so it is set
    // before the name below.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel test"));
    // A failed comparison leaves the test early, so the name is taken back by a guard. If it
    // stayed set, the tests that follow would start from kept settings and no longer from the
    // plain defaults.
    const auto forgetName = qScopeGuard([] { QCoreApplication::setOrganizationName(QString()); });
    QTemporaryDir exportDir;

    dialogs->openAnswers << QStringList{gui::testData(QStringLiteral("gui/three_devices.xml"))};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    dialogs->saveAnswers << exportDir.filePath(QStringLiteral("first.oxl"));
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    window->resize(1500, 900);
    child<QSplitter>("MainSplitter")->setSizes({400, 1100});
    // The sizes are read back because the splitter fits the wanted ones into the room it has, less
    // its handle; 400 and 1100 need not come out exactly.
    const QList<int> splitterSizes = child<QSplitter>("MainSplitter")->sizes();
    // Destroying a widget sends it no close event, so the window is closed before it is replaced,
    // as when a user leaves the program.
    window->close();

    window = std::make_unique<MainWindow>();
    // The constructor does not restore anything by itself in these tests; the call comes before
    // show(), so that the first size shown is already the kept one.
    window->restoreSettings();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), QSize(1500, 900));
    QCOMPARE(child<QSplitter>("MainSplitter")->sizes(), splitterSizes);
    // Forgets the dialogs recorded so far, so that the list below holds only the start folders of
    // the new window.
    dialogs->clear();
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    window->findChild<QAction *>(QStringLiteral("actionInPort_oxl"))->trigger();
    dialogs->saveAnswers << QString();
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QStringList starts;
    for (const FakeDialogs::Shown &shown : dialogs->shown) {
        // Shown entries without a folder are passed over, leaving only the file dialogs to
        // compare.
        if (!shown.dir.isEmpty())
            starts << shown.kind + QLatin1Char(' ') + shown.dir;
    }
    // Two folders are kept apart: the ESI import starts where the last ESI file was opened, the
    // OXL import where the last export went. The save dialog follows neither and proposes a name
    // beside the model's first file.
    QCOMPARE(
        starts,
        QStringList({QStringLiteral("open ") + QFileInfo(gui::testData(QStringLiteral("gui"))).absoluteFilePath(),
                     QStringLiteral("open ") + exportDir.path(), QStringLiteral("save /esi/Beckhoff EL1xxx-0x00")}));

    // A kept position that would leave the tree too narrow to read gives way to the first-show split.
    child<QSplitter>("MainSplitter")->setSizes({256, 4968});
    // The splitter treats sizes that do not add up to its width as weights: 256 of 5224 is about 5
    // %, roughly 73 of 1500 pixels, well under the 120 checked here.
    QVERIFY(child<QSplitter>("MainSplitter")->sizes().at(0) < 120);
    window->close();
    window = std::make_unique<MainWindow>();
    window->restoreSettings();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QList<int> sizes = child<QSplitter>("MainSplitter")->sizes();
    // The first-show split is 1 to 4. Each pixel that moves between the panes changes the
    // difference by 5, so from an exact split 3 pixels are accepted (15) and 4 are not (20).
    QVERIFY2(qAbs(4 * sizes.at(0) - sizes.at(1)) < 20,
             qPrintable(QStringLiteral("%1 %2").arg(sizes.at(0)).arg(sizes.at(1))));
}

void TestDeviceLibrary::deviceTypeBoxShowsItsStart()
{
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    auto *types = child<QComboBox>("comboBox_DeviceType");
    types->setCurrentIndex(5);
    // A line edit scrolls to keep its cursor in view, so a cursor at 0 means that a text too long
    // for the box is shown from its beginning.
    QCOMPARE(types->lineEdit()->cursorPosition(), 0);
    QCOMPARE(types->toolTip(), strings({"6:耦合器不能识别模块，需要预置手动插入模块，没有F050字典"}).first());
    // Selecting a device of another type shows that type from its start too.
    gui::clickItem(tree(), tree()->topLevelItem(1)->child(0));
    // Index 0 comes from the newly selected device; the 5 set above belongs to the terminal and
    // must not stay in the box.
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(types->lineEdit()->cursorPosition(), 0);
    QCOMPARE(types->toolTip(), strings({"1:IOBlock(单IO模块)"}).first());
}

void TestDeviceLibrary::coeIndexAndTypeShownWhole()
{
    gui::resetModel();
    window->openDroppedFiles({gui::testData(QStringLiteral("esi/dictionary.xml"))});
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    auto *coe = child<QTreeWidget>("CoeTree");
    QVERIFY(coe->topLevelItemCount() > 0);
    int checked = 0;
    for (QTreeWidgetItemIterator it(coe); *it; ++it) {
        for (int column : {0, 4}) {
            const QString text = (*it)->text(column);
            const QRect cell = coe->visualItemRect(*it);
            // Column 0 holds the tree's indentation, so its text starts at the item's own
            // rectangle and has less room the deeper the row lies. Column 4 starts at the edge of
            // its section.
            const int left = column == 0 ? cell.left() : coe->header()->sectionViewportPosition(column);
            const int right = coe->header()->sectionViewportPosition(column) + coe->columnWidth(column);
            QVERIFY2(coe->fontMetrics().horizontalAdvance(text) < right - left, qPrintable(text));
            // Counts the texts that are not empty. An empty cell always fits, so without the count
            // a tree of blank cells would pass.
            checked += !text.isEmpty();
        }
    }
    QVERIFY(checked > 6); // the sub-index rows of 0x1018 and the type STRING(20) among them
    QVERIFY(coe->columnWidth(0) >= 120);
}

void TestDeviceLibrary::cutCellsGiveTheirTextAsToolTip()
{
    const QByteArray longName = "Manufacturer specific parameter with a name far longer than its column";
    struct_Object object;
    object.index = 0x2000;
    object.Name = longName;
    object.Type = "UDINT";
    g_xmlfiledevices[0].device[0].Dictionary.vobject = {object};
    // The list above holds a copy, so the same object can be changed and added as the second
    // entry.
    object.index = 0x2001;
    object.Name = "Short";
    g_xmlfiledevices[0].device[0].Dictionary.vobject.append(object);
    window->DeviceDisplayUpdate();
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    auto *coe = child<QTreeWidget>("CoeTree");
    QCOMPARE(coe->topLevelItemCount(), 2);

    // Asks for the tip as the mouse would, at a point 10 pixels into the name column and halfway
    // down the row. The event goes straight to the viewport, whose coordinates the point uses, so
    // there is no hover delay to wait for. An empty result means that no tip is shown.
    const auto toolTipAt = [coe](QTreeWidgetItem *item) {
        const QPoint inName(coe->header()->sectionViewportPosition(1) + 10, coe->visualItemRect(item).center().y());
        QHelpEvent event(QEvent::ToolTip, inName, coe->viewport()->mapToGlobal(inName));
        QApplication::sendEvent(coe->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The short name first: a tip once shown fades out only after a while.
    QCOMPARE(toolTipAt(coe->topLevelItem(1)), QString());
    QCOMPARE(toolTipAt(coe->topLevelItem(0)), QString::fromUtf8(longName));
}

void TestDeviceLibrary::namesInTheWindowsLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("moduleName");
    QTest::addColumn<QString>("otherLanguage"); // a word of a name in another language, which the filter finds
    QTest::newRow("German: the model's names")
        << QLocale(QLocale::German, QLocale::Germany) << "EL9008 8K. Dig. Eingang 24V"
        << "EM9001 Eingangsmodul"
        << "Input";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "EL9008 8Ch. Dig. Input 24V"
                             << "EM9001 Input module"
                             << "Eingang";
    // The language is chosen for each name by itself: the device has a Chinese name and shows it,
    // while its module falls back to English in the same window.
    QTest::newRow("Chinese: the module has no Chinese name")
        << QLocale(QLocale::Chinese, QLocale::China) << strings({"EL9008 8通道数字量输入 24V"}).first()
        << "EM9001 Input module"
        << "Eingang";
    QTest::newRow("French: English") << QLocale(QLocale::French, QLocale::France) << "EL9008 8Ch. Dig. Input 24V"
                                     << "EM9001 Input module"
                                     << "Eingang";
}

void TestDeviceLibrary::namesInTheWindowsLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, deviceName);
    QFETCH(QString, moduleName);
    QFETCH(QString, otherLanguage);
    // A default-constructed QLocale is a copy of the current default, so this keeps the locale to
    // go back to.
    const QLocale before;
    const auto restoreLocale = qScopeGuard([before] { QLocale::setDefault(before); });
    // Set before the file is dropped, since the names are chosen after that. The window itself was
    // already built in init() under the earlier locale.
    QLocale::setDefault(locale);
    gui::resetModel();
    window->openDroppedFiles({gui::testData(QStringLiteral("esi/local_names.xml"))});
    QTreeWidgetItem *deviceItem = tree()->topLevelItem(0)->child(0);
    QCOMPARE(deviceItem->text(0), deviceName);
    QVERIFY(deviceItem->toolTip(0).startsWith(deviceName + QLatin1Char('\n')));
    gui::clickItem(tree(), deviceItem);
    QCOMPARE(child<QLineEdit>("NameEdit")->text(), deviceName);
    QTreeWidgetItem *moduleItem = child<QTreeWidget>("ModuleTree")->topLevelItem(0)->child(0);
    QCOMPARE(moduleItem->text(0), moduleName);
    // The tip lists the module's names in both languages whatever the locale; only its first line
    // follows the window's language.
    QCOMPARE(moduleItem->toolTip(0), moduleName + QStringLiteral("\nEnglish (1033): EM9001 Input module\n"
                                                                 "German (1031): EM9001 Eingangsmodul"));
    // The model keeps the last name, whatever the window shows.
    QCOMPARE(g_xmlfiledevices.first().device.first().Name, QByteArray("EL9008 8K. Dig. Eingang 24V"));

    filter()->setText(otherLanguage);
    // The device is found by a word that its shown name does not contain, and the line still gives
    // the name in the window's language.
    QCOMPARE(shownItems(tree()), QStringList({QStringLiteral("local_names.xml"), QStringLiteral("  0 ") + deviceName}));
    // A file item empties the name as every other field.
    gui::clickItem(tree(), tree()->topLevelItem(0));
    QVERIFY(child<QLineEdit>("NameEdit")->text().isEmpty());
    QVERIFY(child<QLineEdit>("NameEdit")->toolTip().isEmpty());
}

void TestDeviceLibrary::namesToolTipAndExport()
{
    const QLocale before;
    const auto restoreLocale = qScopeGuard([before] { QLocale::setDefault(before); });
    // The file's English name carries 1033, the number for United States English. A British locale
    // must get it as well, so the language decides and not the country.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    gui::resetModel();
    const QString path = gui::testData(QStringLiteral("esi/local_names.xml"));
    window->openDroppedFiles({path});
    const QString names =
        strings({"English (1033): EL9008 8Ch. Dig. Input 24V\nno LcId: EL9008\n"
                 "Chinese (2052): EL9008 8通道数字量输入 24V\nGerman (1031): EL9008 8K. Dig. Eingang 24V"})
            .first();
    // Both values go into one arg() call, which replaces the markers in a single pass; a "%2"
    // inside the path would otherwise be taken for the second marker.
    QCOMPARE(tree()->topLevelItem(0)->child(0)->toolTip(0),
             QStringLiteral("EL9008 8Ch. Dig. Input 24V\nType: EL9008\nProduct code: 0x3f03052\nRevision: 0x100000\n"
                            "File: %1\nNames:\n%2")
                 .arg(QDir::toNativeSeparators(path), names));
    gui::clickItem(tree(), tree()->topLevelItem(0)->child(0));
    QCOMPARE(child<QLineEdit>("NameEdit")->toolTip(), names);

    // The export writes the model's name, not the one shown.
    QTemporaryDir dir;
    const QString oxlPath = dir.filePath(QStringLiteral("names.oxl"));
    dialogs->saveAnswers << oxlPath;
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QFile oxl(oxlPath);
    QVERIFY(oxl.open(QIODevice::ReadOnly));
    const QByteArray bytes = oxl.readAll();
    // Device and module name stand on lines of their own, both in German as the model holds them.
    // "Input" occurs in the English names of both, so its absence shows that no displayed name got
    // into the file.
    QVERIFY(bytes.contains("EL9008 8K. Dig. Eingang 24V\nEM9001 Eingangsmodul"));
    QVERIFY(!bytes.contains("Input"));
}

// Supplies the main function with a QApplication, which the widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestDeviceLibrary)
#include "tst_devicelibrary.moc"
