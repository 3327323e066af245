// "Export oxl(导出oxl)" on the real window: the checks and their warnings, the default file name, the overwrite
// question, failing writes, a list holding more files than the tree, and one run from an ESI file through the
// window to an exported and re-imported OXL file.
#include "model/loadtexts.h"
#include "oxl/oxlfile.h"
#include "oxl/oxlimport.h"
#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "tests/testsupport_addressspacelimit.h"
#include "tests/testsupport_filesizelimit.h"
#include "tests/testsupport_unprivileged.h"
#include "tests/tst_oxlsupport.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

namespace {

// The save dialog's start directory carries the default name; the fake records it.
class ExportDialogs : public FakeDialogs
{
public:
    // Gets one entry per save dialog, so an empty list shows that the export stopped before asking
    // for a file name. The base class's clear() knows nothing of this list; a test that reads it
    // relies on the new object init() makes.
    QStringList saveStarts;
    QString saveFile(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override
    {
        saveStarts << dir;
        return FakeDialogs::saveFile(parent, caption, dir, filter);
    }
};

// Types 1 and 2 get a default size of 128 and types 3 and 4 get 0. Type 0, which the tests use for
// surplus sync managers, also falls under "type <= 2" and gets 128.
struct_SM syncManager(std::uint8_t number, std::uint8_t type)
{
    struct_SM sm;
    sm.SM = number;
    sm.Smtype = enum_OXL_SMFMMU_TYPE(type);
    sm.Attributes.DefaultSize = type <= 2 ? 128 : 0;
    return sm;
}

// Builds a device that exports without a warning: four sync managers, the largest count that
// passes, and one PDO 0x1600 on sync manager 2. Its single 8-bit entry 0x7000:1 matches the PDO
// size of 1.0. The product code is what tells the devices apart after a re-import.
struct_EtherCatDevice plainDevice(const char *name, std::uint32_t productCode)
{
    struct_EtherCatDevice device;
    device.Name = name;
    device.TypeAttributes.Product_Code = productCode;
    device.vSM = {syncManager(0, 1), syncManager(1, 2), syncManager(2, 3), syncManager(3, 4)};
    struct_PDOList pdo;
    pdo.IndexAttributes.Index = 0x1600;
    pdo.Attributes.SM = 2;
    pdo.Size = 1.0f;
    struct_EntryPDOContent entry;
    entry.Index = 0x7000;
    entry.SubIndex = 1;
    entry.Bitlen = 8;
    pdo.Entry.vPdo_c = {entry};
    device.RxPdo.vpdo = {pdo};
    return device;
}

// Three devices with different product codes, so that a left-out, doubled or reordered device
// shows when the exported file is read back. The base name of the path is longer than the default
// file name has room for, which defaultName() relies on.
struct_FilenameDevice exportFile()
{
    struct_FilenameDevice file;
    file.xmlfilepath = "C:/esi/SomeVendor_EtherCAT_IO.xml";
    file.Vendor_Id = 0x9a;
    file.device = {plainDevice("Device A", 0x11), plainDevice("Device B", 0x22), plainDevice("Device C", 0x33)};
    return file;
}

// Reads an OXL file back without the window. The result is empty when the file cannot be opened,
// and the error code is dropped, so callers must check the number of files or devices they get.
// Those that use value(0) then compare against an empty entry instead of reading out of range.
QVector<str_FilenameDevice> importOxl(const QString &path)
{
    QVector<str_FilenameDevice> files;
    FILE *stream = OXL_open_file(path, "rb");
    if (!stream)
        return files;
    int errorCode = 0;
    device_writeoxltodevices(stream, path, files, &errorCode);
    std::fclose(stream);
    return files;
}

// The marker keeps a missing file apart from an empty one. It also lets a before-and-after
// comparison prove that a file which did not exist was not created.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QVector<std::uint32_t> productCodes(const str_FilenameDevice &file)
{
    QVector<std::uint32_t> codes;
    for (const struct_EtherCatDevice &device : file.device)
        codes << device.TypeAttributes.Product_Code;
    return codes;
}

// Blank lines are dropped, so the counts taken from this list are counts of non-empty lines.
// Latin-1 turns each byte into one character, so no content can fail to decode. A file that cannot
// be opened gives an empty list.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct_InitCmd someCommand()
{
    struct_InitCmd command;
    command.Transition = PS;
    command.Index = 0x8000;
    command.DataBytes = 1;
    return command;
}

// The bytes of an exported OXL file with the moment of export (the DeviceMoreInfo date and time) blanked.
QByteArray withoutExportTime(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The date and time are the eight bytes that start 8 bytes into the record. Eight bytes are
    // replaced by eight, so the length stays the same and the offsets of the records still to come
    // remain valid.
    for (const RecordSpan &record : recordWalk(bytes))
        if (record.type == OXL_ITEM_DeviceMoreInfo)
            bytes.replace(record.offset + 8, 8, QByteArray(8, '\0'));
    return bytes;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so every
// run has its own window, dialogs and folder. A test queues the answers for the dialogs first,
// then triggers the window's action, and afterwards compares the recorded boxes and the files on
// disk. The loaded files live in the global g_xmlfiledevices, which is why cleanup() has to reset
// the model as well.
class TestExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nothingTickedOnlyWarns();
    void defaultName_data();
    void defaultName();
    void realSaveDialogLeavesExistingFilesToTheQuestion();
    void writesTickedDevicesAndDump();
    void limitWarningsLetTheExportGoOn_data();
    void limitWarningsLetTheExportGoOn();
    void severalWarningsInOneBox();
    void startupDataNoteBesideTheLimits();
    void statusBarTellsTheFinishedExport();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failingWritesAreReported();
    void fileWithoutWritePermissionTellsTheSystemsReason();
    void exportBeyondMemoryKeepsThePairAndTheEdits_data();
    void exportBeyondMemoryKeepsThePairAndTheEdits();
    void loadedFileAsOutput_data();
    void loadedFileAsOutput();
    void otherKindsOfFileStay_data();
    void otherKindsOfFileStay();
    void moreFilesThanTheTreeShows();
    void esiToOxlAndBack();
    void realModularDriveConfiguresAndExports();
    void realDriveExportsTheSameOnceShown();

private:
    void exportTo(const QString &path);
    void openAlone(const QString &esi);
    // Only composes a path inside the temporary folder; nothing is created there.
    QString out(const char *name) const { return dir->filePath(QLatin1String(name)); }
    QTreeWidget *deviceTree() { return window->findChild<QTreeWidget *>(QStringLiteral("DeviceTree")); }

    ExportDialogs *dialogs = nullptr;
    MainWindow *window = nullptr;
    QTemporaryDir *dir = nullptr;
};

// Each test starts with the three devices of exportFile() loaded and ticked. The final clear()
// drops whatever the loading recorded, so the boxes a test compares come from its own actions.
void TestExport::init()
{
    dir = new QTemporaryDir;
    dialogs = new ExportDialogs;
    window = new MainWindow;
    window->show();
    loadAndSelect(*window, exportFile());
    dialogs->clear();
}

// Runs after a failed or skipped test too, so a check that returns early leaks nothing. The window
// goes first, while the dialogs and the folder it may use still exist.
void TestExport::cleanup()
{
    delete window;
    delete dialogs;
    delete dir;
    gui::resetModel();
}

// The path must be queued before the trigger, as the export asks for it while the action runs. An
// answer to the overwrite question likewise has to be queued before this call. An empty path
// stands for a cancelled dialog, and the path stays unused if a check ends the export earlier.
void TestExport::exportTo(const QString &path)
{
    dialogs->saveAnswers << path;
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
}

// Opens the ESI file through "Open xml(打开ESI)" as the only loaded file.
void TestExport::openAlone(const QString &esi)
{
    // The reset empties the global list only; the tree has to be rebuilt from it before the new
    // file is opened, or it would still show the old one.
    gui::resetModel();
    window->DeviceDisplayUpdate();
    dialogs->openAnswers << QStringList{esi};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
}

void TestExport::nothingTickedOnlyWarns()
{
    // A click on the file's own check box unticks its devices with it; the third device is checked
    // as proof before the export is tried.
    gui::clickCheckBox(deviceTree(), deviceTree()->topLevelItem(0));
    QCOMPARE(deviceTree()->topLevelItem(0)->child(2)->checkState(0), Qt::Unchecked);
    dialogs->clear();
    exportTo(out("none.oxl"));
    QCOMPARE(boxes(*dialogs), strings({"warning|Select at least one device export\n"}));
    QVERIFY(dialogs->saveStarts.isEmpty());
    QVERIFY(!QFile::exists(out("none.oxl")));

    // A ticked file without devices (a module description) gives no device either.
    struct_FilenameDevice modules = exportFile();
    modules.device.clear();
    // Put straight into the global list, so the tree must be rebuilt by hand. The check below
    // makes sure the file is ticked: the warning then comes from the missing devices and not from
    // a missing tick.
    g_xmlfiledevices = {modules};
    window->DeviceDisplayUpdate();
    QVERIFY(deviceTree()->topLevelItem(0)->checkState(0) != Qt::Unchecked);
    dialogs->clear();
    exportTo(out("none.oxl"));
    QCOMPARE(boxes(*dialogs), strings({"warning|Select at least one device export\n"}));
    QVERIFY(dialogs->saveStarts.isEmpty());
    QVERIFY(!QFile::exists(out("none.oxl")));
}

void TestExport::defaultName_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<std::uint32_t>("vendor");
    QTest::addColumn<QString>("name");
    // The name is built from the base name up to its first dot, cut to 15 characters, then "-0x"
    // and the vendor id in hex. "SomeVendor_EtherCAT_IO" becomes "SomeVendor_Ethe", and with
    // "-0x9a" the name is exactly 20 characters long.
    QTest::newRow("cut base name") << QByteArray("C:/esi/SomeVendor_EtherCAT_IO.xml") << 0x9au
                                   << QStringLiteral("SomeVendor_Ethe-0x9a");
    // "SomeVendor_Ethe-0xabcde" would have 23 characters. The whole name is cut at 20, so the
    // vendor id loses its last three digits.
    QTest::newRow("cut at 20") << QByteArray("C:/esi/SomeVendor_EtherCAT_IO.xml") << 0xabcdeu
                               << QStringLiteral("SomeVendor_Ethe-0xab");
    // The base name ends at the first dot, not the last, so "io.v2.xml" gives "io". Vendor id 0 is
    // still written with two digits.
    QTest::newRow("short, two dots") << QByteArray("/data/io.v2.xml") << 0u << QStringLiteral("io-0x00");
}

void TestExport::defaultName()
{
    QFETCH(QByteArray, path);
    QFETCH(std::uint32_t, vendor);
    QFETCH(QString, name);
    struct_FilenameDevice file = exportFile();
    file.xmlfilepath = path;
    file.Vendor_Id = vendor;
    loadAndSelect(*window, file);
    // No save answer is queued after this, so the dialog comes back as cancelled.
    dialogs->clear();
    // Cancelling leaves no file behind.
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    // The dialog starts beside the first ticked file.
    QCOMPARE(dialogs->saveStarts,
             QStringList{QString::fromUtf8(path).section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + name});
    // The save dialog is recorded among the boxes too, as an entry that ends in its file filter.
    // Tests that care only about what follows it skip it with mid(1).
    QCOMPARE(boxes(*dialogs), strings({"|\noxl files(*.oxl )"}));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
}

void TestExport::realSaveDialogLeavesExistingFilesToTheQuestion()
{
    // The real dialog, without native help, so the test can see it and cancel it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Takes the recording dialogs out so that the real one opens. No check may stand between here
    // and the reinstall below: a failing check returns at once and would leave them out.
    DialogSeam::install(nullptr);
    QFileDialog *seen = nullptr;
    // These start values are the opposite of what the checks expect, so a dialog that was never
    // looked at cannot pass.
    bool confirmsOverwrite = true;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList filters, selected;
    // Anything but the save dialog (a message box of a faulty export) is closed and fails the test.
    dialogs->watch.expected = [&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog)
            return false;
        // The settings are copied while the dialog is open. Afterwards the pointer is only tested
        // for null, as the dialog itself may be gone by then.
        seen = dialog;
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        mode = dialog->acceptMode();
        modality = dialog->windowModality();
        filters = dialog->nameFilters();
        selected = dialog->selectedFiles();
        // The export waits in the open dialog. Rejecting it lets trigger() return, with nothing
        // written.
        dialog->reject();
        return true;
    };
    window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    // The callback holds references to this function's local variables, so it must be removed
    // before they go out of scope.
    dialogs->watch.expected = nullptr;
    DialogSeam::install(dialogs);

    QVERIFY(seen);
    // Choosing an existing file must reach the export's own overwrite-or-append question unasked.
    QVERIFY(!confirmsOverwrite);
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(filters, QStringList{QStringLiteral("oxl files(*.oxl )")});
    QCOMPARE(selected.size(), 1);
    QCOMPARE(QFileInfo(selected.first()).fileName(), QStringLiteral("SomeVendor_Ethe-0x9a"));
}

void TestExport::writesTickedDevicesAndDump()
{
    // Unticks the middle device, so the export must skip it and still go on to the one behind it:
    // 0x11 and 0x33 remain.
    gui::clickCheckBox(deviceTree(), deviceTree()->topLevelItem(0)->child(1));
    exportTo(out("ticked.oxl"));
    QCOMPARE(boxes(*dialogs), strings({"|\noxl files(*.oxl )"}));
    const QVector<str_FilenameDevice> imported = importOxl(out("ticked.oxl"));
    QCOMPARE(imported.size(), 1);
    QCOMPARE(productCodes(imported[0]), (QVector<std::uint32_t>{0x11, 0x33}));
    // The dump's name is the full output name with ".txt" added, so the ".oxl" stays in it.
    const QStringList dump = lines(out("ticked.oxl.txt"));
    QVERIFY(!dump.isEmpty());
    QCOMPARE(dump.first(), QStringLiteral("OXL Version V1.0.28 "));
}

void TestExport::limitWarningsLetTheExportGoOn_data()
{
    QTest::addColumn<int>("syncManagers");
    QTest::addColumn<int>("deviceCommands");
    QTest::addColumn<int>("moduleCommands");
    QTest::addColumn<QVector<int>>("slotIndexSteps"); // device step first, then one per slot
    QTest::addColumn<QStringList>("warnings");
    const QVector<int> none;
    // Pairs of rows stand on both sides of a limit. Four sync managers pass and five warn, while
    // the export itself takes place in every row.
    QTest::newRow("four sync managers") << 4 << 0 << 0 << none << QStringList();
    QTest::newRow("five sync managers")
        << 5 << 0 << 0 << none
        << strings({"xml parser|存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 Device A:\n"});
    // Device and module commands are counted together: 250 + 5 = 255 warns, while 249 + 5 = 254 in
    // the next row does not. Neither number alone would reach the limit.
    QTest::newRow("255 commands")
        << 4 << 250 << 5 << none
        << strings({"xml parser|设备的startup启动项超过254个。固件必须升级大于20240929 Device A:\n"});
    QTest::newRow("254 commands") << 4 << 249 << 5 << none << QStringList();
    // The device's step is 0x10 and the slots have 0x10, 0x20 and 0x30. Two slots differ, yet the
    // device gets one warning line.
    QTest::newRow("second slot differs")
        << 4 << 0 << 0 << QVector<int>{0x10, 0x10, 0x20, 0x30}
        << strings({"xml parser|存在设备多个slot的SlotIndexIncrement不一致，控制器不支持。请谨慎操作 Device A:\n"});
    // A slot with step 0 is not counted as differing from the device's 0x10.
    QTest::newRow("slot step 0 is no mismatch") << 4 << 0 << 0 << QVector<int>{0x10, 0} << QStringList();
}

void TestExport::limitWarningsLetTheExportGoOn()
{
    QFETCH(int, syncManagers);
    QFETCH(int, deviceCommands);
    QFETCH(int, moduleCommands);
    QFETCH(QVector<int>, slotIndexSteps);
    QFETCH(QStringList, warnings);
    struct_FilenameDevice file = exportFile();
    // A reference into the local file: the changes below reach the window only when that file is
    // put into the global list.
    struct_EtherCatDevice &device = file.device[0];
    // Adds sync managers numbered from 4 upwards until the count is reached; with four asked for,
    // nothing is added.
    while (device.vSM.size() < syncManagers)
        device.vSM.append(syncManager(std::uint8_t(device.vSM.size()), 0));
    device.Mailbox.COE.InitCmd.vinitcmd = QVector<struct_InitCmd>(deviceCommands, someCommand());
    device.mMailbox.COE.vinitcmd = QVector<str_moduleInitCmd>(moduleCommands);
    // takeFirst() removes the device's own step, so the loop sees the slots' steps only. An empty
    // list leaves the device without slots.
    if (!slotIndexSteps.isEmpty()) {
        device.Slots.Attributes.SlotIndexIncrement = std::uint32_t(slotIndexSteps.takeFirst());
        for (int step : slotIndexSteps) {
            str_Slot slot;
            slot.Attributes.MaxInstances = 1;
            slot.Attributes.SlotIndexIncrement = std::uint32_t(step);
            device.Slots.vslot.append(slot);
        }
    }
    // Shown without selecting it, so the module list stays as built here.
    g_xmlfiledevices = {file};
    window->DeviceDisplayUpdate();
    exportTo(out("limits.oxl"));
    // The warning box comes before the save dialog, so the expected warnings stand first. A row
    // without warnings expects the save dialog alone.
    QStringList expected = warnings;
    expected << QStringLiteral("|\noxl files(*.oxl )");
    QCOMPARE(boxes(*dialogs), expected);
    QCOMPARE(importOxl(out("limits.oxl")).value(0).device.size(), 3);
}

void TestExport::severalWarningsInOneBox()
{
    // Devices A and C get a fifth sync manager and B gets 255 commands. That makes three warnings
    // of two kinds, and the box must list them in device order rather than grouped by kind.
    struct_FilenameDevice file = exportFile();
    for (int device : {0, 2})
        file.device[device].vSM.append(syncManager(4, 0));
    file.device[1].Mailbox.COE.InitCmd.vinitcmd = QVector<struct_InitCmd>(255, someCommand());
    g_xmlfiledevices = {file};
    window->DeviceDisplayUpdate();
    exportTo(out("several.oxl"));

    const QString tooManySms = QStringLiteral("存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:\n");
    const QString tooManyCommands = QStringLiteral("设备的startup启动项超过254个。固件必须升级大于20240929 %1:\n");
    // The text shows the first warning and counts the rest, here "and 2 more". The complete list,
    // with the first warning repeated, is in the details.
    QCOMPARE(boxes(*dialogs), QStringList({QStringLiteral("xml parser|") + tooManySms.arg(QLatin1String("Device A")) +
                                               QStringLiteral("and 2 more"),
                                           QStringLiteral("|\noxl files(*.oxl )")}));
    QCOMPARE(dialogs->shown.first().kind, QStringLiteral("warning"));
    QCOMPARE(dialogs->shown.first().details, tooManySms.arg(QLatin1String("Device A")) +
                                                 tooManyCommands.arg(QLatin1String("Device B")) +
                                                 tooManySms.arg(QLatin1String("Device C")));
    // After OK the export goes on as with a single warning.
    QCOMPARE(productCodes(importOxl(out("several.oxl")).value(0)), (QVector<std::uint32_t>{0x11, 0x22, 0x33}));
}

// The note on startup data the controller would not get stands in the box beside the controller's limits; the notes
// on the program's own limits (here a PDO on a sync manager the device lacks) stay for oxltool.
void TestExport::startupDataNoteBesideTheLimits()
{
    // Each device gets a different problem: A a fifth sync manager, B a startup command of 20 data
    // bytes, C a PDO on sync manager 7 although it has only 0 to 3.
    struct_FilenameDevice file = exportFile();
    file.device[0].vSM.append(syncManager(4, 0));
    struct_InitCmd longCommand = someCommand();
    longCommand.Index = 0x8000;
    longCommand.SubIndex = 1;
    longCommand.DataBytes = 20;
    file.device[1].Mailbox.COE.InitCmd.vinitcmd = {longCommand};
    file.device[2].RxPdo.vpdo[0].Attributes.SM = 7;
    g_xmlfiledevices = {file};
    window->DeviceDisplayUpdate();
    exportTo(out("notes.oxl"));

    const QString tooManySms =
        QStringLiteral("存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 Device A:\n");
    // "and 1 more" counts the note on device B. Had C's been included, it would read "and 2 more".
    QCOMPARE(boxes(*dialogs), QStringList({QStringLiteral("xml parser|") + tooManySms + QStringLiteral("and 1 more"),
                                           QStringLiteral("|\noxl files(*.oxl )")}));
    QCOMPARE(dialogs->shown.first().details,
             tooManySms + QStringLiteral("Device B: startup command 0x8000:1 has 20 data bytes: the controller gets "
                                         "none of them\n"));
    // The notes keep no device out: all three are in the file, B and C included.
    QCOMPARE(importOxl(out("notes.oxl")).value(0).device.size(), 3);
}

void TestExport::statusBarTellsTheFinishedExport()
{
    auto *statusBar = window->findChild<QStatusBar *>(QStringLiteral("statusbar"));
    QVERIFY(statusBar);
    exportTo(QString()); // cancelled: nothing to tell
    QVERIFY(statusBar->currentMessage().isEmpty());

    // With one device unticked the message must give the number exported, 2, and not the 3 devices
    // of the file.
    gui::clickCheckBox(deviceTree(), deviceTree()->topLevelItem(0)->child(1));
    const QString path = out("told.oxl");
    exportTo(path);
    // Taken from the disk after the export, so the number in the message is checked against the
    // real file.
    const qint64 size = QFileInfo(path).size();
    QVERIFY(size > 0);
    QCOMPARE(statusBar->currentMessage(),
             QStringLiteral("2 devices exported to %1 (%2 bytes)").arg(QDir::toNativeSeparators(path)).arg(size));
}

void TestExport::overwriteQuestion_data()
{
    // The second column is the number of exports the file holds at the end: "Yes" replaces the
    // first one, "No" puts a second behind it, and closing the question leaves the first alone.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exports");
    QTest::newRow("Yes overwrites") << int(QMessageBox::Yes) << 1;
    QTest::newRow("No appends") << int(QMessageBox::No) << 2;
    QTest::newRow("closing the question writes nothing") << int(QMessageBox::Cancel) << 1;
}

void TestExport::overwriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, exports);
    const QString path = out("again.oxl");
    exportTo(path);
    // Must be read before the second export, which may rewrite the dump.
    const QStringList firstDump = lines(path + QLatin1String(".txt"));
    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::StandardButton(answer);
    exportTo(path);
    QCOMPARE(boxes(*dialogs).mid(1), strings({"xml parser|The file already exists\nYes is cover，No is Additional?"}));

    // Every export closes with its own END record; the import makes one file entry per END record.
    const QVector<str_FilenameDevice> imported = importOxl(path);
    QCOMPARE(imported.size(), exports);
    for (const str_FilenameDevice &file : imported)
        QCOMPARE(productCodes(file), (QVector<std::uint32_t>{0x11, 0x22, 0x33}));
    // The dump covers the whole file: a version line, then two lines per record.
    const QStringList dump = lines(path + QLatin1String(".txt"));
    // The version line is taken off on both sides because it stands once per file, not once per
    // export. If the first dump had 1 + 40 lines, the one after an append must have 1 + 80.
    QCOMPARE(dump.size() - 1, exports * (firstDump.size() - 1));
}

void TestExport::failingWritesAreReported()
{
    const QString missingFolder = out("missing/out.oxl");
    exportTo(missingFolder);
    // The box's own text, and the system's reason on a line of its own.
    QCOMPARE(boxes(*dialogs).last(),
             QStringLiteral("xml parser|File write failure %1:\n Unknown ecoding error.\nNo such file or directory")
                 .arg(QDir::toNativeSeparators(missingFolder)));

    // A full disk (here a file-size limit) in an overwrite or an append: the last good export stays byte for byte.
    const QString good = out("good.oxl");
    exportTo(good);
    // Both files of the pair are kept in memory, as every failing write below must leave the
    // output and its dump exactly like this.
    const QByteArray goodBytes = fileBytes(good);
    const QByteArray goodDump = fileBytes(good + QLatin1String(".txt"));
    // Where the system has no file-size limit (Windows) this step is left out, saying so.
    const QVector<QMessageBox::StandardButton> fullDiskAnswers =
        FileSizeLimit::available ? QVector<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No}
                                 : QVector<QMessageBox::StandardButton>();
    if (fullDiskAnswers.isEmpty())
        qInfo("skipped: the full disk, as this system has no file-size limit to make a write fail");
    for (const QMessageBox::StandardButton answer : fullDiskAnswers) {
        dialogs->clear();
        dialogs->questionAnswers << answer;
        {
            // Half the size of one export is too little for an overwrite, which writes it once,
            // and for an append, which ends up even larger. The limit holds only inside this
            // block, so it is lifted again before the checks and the next round.
            const FileSizeLimit limit(goodBytes.size() / 2);
            exportTo(good);
        }
        QCOMPARE(boxes(*dialogs).mid(1),
                 strings({"xml parser|The file already exists\nYes is cover，No is Additional?"})
                     << QStringLiteral("xml parser|File write failure %1:\n Unknown ecoding error.\nFile too large")
                            .arg(QDir::toNativeSeparators(good)));
        QCOMPARE(fileBytes(good), goodBytes);
        QCOMPARE(fileBytes(good + QLatin1String(".txt")), goodDump);
    }
    // The names are searched with hidden files included, so a temporary file left behind by a
    // failed write would be found.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());

    // An append ("No") onto a file that is no complete OXL file is refused with the reason; the file stays as it was.
    const QString notOxl = out("notes.oxl");
    // Plain text in place of OXL records. The save dialog accepts any existing file, so the append
    // itself has to notice what it is given.
    QFile notes(notOxl);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not an oxl file\n");
    notes.close();
    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::No;
    exportTo(notOxl);
    // The refusal names the byte where the file stops being OXL, here the very first one. Part of
    // the text comes from oxl_malformed_head_text(), so the test follows the wording of the import
    // code.
    QCOMPARE(boxes(*dialogs).last(),
             QStringLiteral("xml parser|File write failure %1:\nnot a complete OXL file (%2 at byte 0); nothing "
                            "appended\n")
                 .arg(QDir::toNativeSeparators(notOxl), oxl_malformed_head_text()));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("not an oxl file\n"));

    // A device is no file to replace: refused before anything is written.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("needs /dev/full");
    // This step stands last because a skip leaves the function at once; the steps before it have
    // then already been checked. Every write to /dev/full fails with a full disk, so the reason
    // "not a regular file" shows that the refusal came before any write.
    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::Yes;
    exportTo(QStringLiteral("/dev/full"));
    QCOMPARE(boxes(*dialogs).mid(1), strings({"xml parser|The file already exists\nYes is cover，No is Additional?",
                                              "xml parser|File write failure /dev/full:\nnot a regular file\n"}));
}

void TestExport::loadedFileAsOutput_data()
{
    QTest::addColumn<bool>("oxl");    // the output is an imported OXL file, else an opened ESI file
    QTest::addColumn<bool>("ticked"); // the output's own devices are exported
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("reason"); // %1: the file's path
    const int overwrite = int(QMessageBox::Yes);
    const int append = int(QMessageBox::No);
    const QString isInput = QStringLiteral("the output is the input file %1");
    QTest::newRow("ESI file, overwritten") << false << true << overwrite << isInput;
    // Being loaded is what counts, not being ticked: a file whose devices take no part in the
    // export is still not overwritten.
    QTest::newRow("unticked ESI file, overwritten") << false << false << overwrite << isInput;
    QTest::newRow("OXL file, appended") << true << true << append << isInput;
    // The same file gives another reason than in the append row. This text has no %1 for the path.
    QTest::newRow("OXL file, overwritten")
        << true << true << overwrite
        << QStringLiteral("an imported OXL file does not keep everything the export wrote: save under another name");
}

// The window hands every loaded file to the save: none is replaced, as an imported OXL file does not keep all its
// export wrote. After the question the box says why; nothing is written.
void TestExport::loadedFileAsOutput()
{
    QFETCH(bool, oxl);
    QFETCH(bool, ticked);
    QFETCH(int, answer);
    QFETCH(QString, reason);
    const QString source = out(oxl ? "source.oxl" : "source.xml");
    // The OXL source is made by exporting the devices that init() loaded, which also leaves a dump
    // beside it. The ESI source is a copy, so the test data itself is never the output.
    if (oxl)
        exportTo(source);
    else
        QVERIFY(QFile::copy(gui::testData(QStringLiteral("cli/tiny.xml")), source));
    dialogs->openAnswers << QStringList{source};
    window->findChild<QAction *>(QLatin1String(oxl ? "actionInPort_oxl" : "actionimport"))->trigger();
    // The file from init() stays at position 0 and the source is added at position 1. Both sources
    // hold three devices, so one check fits all rows.
    QCOMPARE(g_xmlfiledevices.size(), 2);
    QCOMPARE(g_xmlfiledevices[1].device.size(), 3);
    if (!ticked)
        gui::clickCheckBox(deviceTree(), deviceTree()->topLevelItem(1));
    const QByteArray before = fileBytes(source);
    // An ESI source has no dump, so this holds the "<missing>" marker and the last check then
    // proves that none was created.
    const QByteArray dumpBefore = fileBytes(source + QLatin1String(".txt"));

    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::StandardButton(answer);
    exportTo(source);
    const QString question = QStringLiteral("xml parser|The file already exists\nYes is cover，No is Additional?");
    // The path and the reason are filled in by one arg() call, so a percent sign in either is not
    // taken for a placeholder. For the reason without %1, Qt leaves the text as it is and logs a
    // message.
    QCOMPARE(boxes(*dialogs).mid(1),
             QStringList({question, QStringLiteral("xml parser|File write failure %1:\n%2\n")
                                        .arg(QDir::toNativeSeparators(source), reason.arg(source))}));
    QCOMPARE(fileBytes(source), before);
    QCOMPARE(fileBytes(source + QLatin1String(".txt")), dumpBefore);
}

void TestExport::otherKindsOfFileStay_data()
{
    QTest::addColumn<QString>("name");  // the file chosen in the save dialog
    QTest::addColumn<QString>("named"); // the file the box names: the output or its dump
    QTest::addColumn<QString>("reason");
    // In this row the chosen file is itself the ESI file, so both columns are equal. The next row
    // chooses "names", whose dump would be "names.txt", and that file is the ESI one; the box must
    // then name the dump and not the output.
    QTest::newRow("an ESI file") << QStringLiteral("names.xml") << QStringLiteral("names.xml")
                                 << QStringLiteral("names.xml is an ESI file, not an OXL file");
    QTest::newRow("an ESI file beside as dump") << QStringLiteral("names") << QStringLiteral("names.txt")
                                                << QStringLiteral("names.txt is an ESI file, not a dump");
}

// A file that is no OXL file, or no dump beside one, is not replaced: after the question, a box with the reason.
void TestExport::otherKindsOfFileStay()
{
    QFETCH(QString, name);
    QFETCH(QString, named);
    QFETCH(QString, reason);
    const QString esi = gui::testData(QStringLiteral("cli/tiny.xml"));
    const QString output = dir->filePath(name);
    const QString namedPath = dir->filePath(named);
    QVERIFY(QFile::copy(esi, namedPath));
    // Append mode creates the output if it is missing and leaves the bytes of an existing one
    // alone, which matters in the row where the output is the ESI file just copied.
    QFile(output).open(QIODevice::Append); // the output exists, so the question comes
    const QByteArray outputBefore = fileBytes(output);
    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::Yes;
    exportTo(output);
    QCOMPARE(boxes(*dialogs).mid(1),
             QStringList({QStringLiteral("xml parser|The file already exists\nYes is cover，No is Additional?"),
                          QStringLiteral("xml parser|File write failure %1:\n%2\n")
                              .arg(QDir::toNativeSeparators(namedPath), reason)}));
    // Both files are compared: when the dump's place is taken, the output must stay untouched as
    // well, although nothing is wrong with that file itself.
    QCOMPARE(fileBytes(namedPath), fileBytes(esi));
    QCOMPARE(fileBytes(output), outputBefore);
}

void TestExport::moreFilesThanTheTreeShows()
{
    // A file read by an open command that stopped before the tree was rebuilt: in the list, not in the tree.
    struct_FilenameDevice unlisted = exportFile();
    unlisted.device = {plainDevice("Unlisted", 0x99)};
    // The fifth sync manager would bring up a warning if the checks looked at this file. The
    // single recorded box below shows that they follow the tree.
    while (unlisted.device[0].vSM.size() < 5)
        unlisted.device[0].vSM.append(syncManager(std::uint8_t(unlisted.device[0].vSM.size()), 0));
    // Appended without rebuilding the tree, so that the list now has two files and the tree one.
    g_xmlfiledevices.append(unlisted);
    exportTo(out("listed.oxl"));
    QCOMPARE(boxes(*dialogs), strings({"|\noxl files(*.oxl )"}));
    const QVector<str_FilenameDevice> imported = importOxl(out("listed.oxl"));
    QCOMPARE(imported.size(), 1);
    QCOMPARE(productCodes(imported[0]), (QVector<std::uint32_t>{0x11, 0x22, 0x33}));

    // The tree-reading driver itself: the same devices, and false without a tree or error variable.
    QCOMPARE(device_tree_ticked_positions(deviceTree(), g_xmlfiledevices),
             (QVector<QPair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    FILE *stream = OXL_open_file(out("direct.oxl"), "wb");
    QVERIFY(stream);
    // A start value that is not the success code, so the check for 1 shows that the last call
    // really set it.
    int errorCode = -5;
    QVERIFY(!OXL_write_devices(stream, nullptr, &errorCode));
    QVERIFY(!OXL_write_devices(stream, deviceTree(), nullptr));
    QVERIFY(OXL_write_devices(stream, deviceTree(), &errorCode));
    QCOMPARE(errorCode, 1);
    // Closing writes out the buffered bytes; the import on the next line opens the file by its
    // path and would otherwise miss them.
    std::fclose(stream);
    QCOMPARE(productCodes(importOxl(out("direct.oxl")).value(0)), (QVector<std::uint32_t>{0x11, 0x22, 0x33}));
}

void TestExport::esiToOxlAndBack()
{
    gui::resetModel();
    window->DeviceDisplayUpdate();
    const QString esi = gui::testData(QStringLiteral("module/modular.xml"));
    dialogs->openAnswers << QStringList{esi};
    window->findChild<QAction *>(QStringLiteral("actionimport"))->trigger();
    QCOMPARE(g_xmlfiledevices.size(), 1);
    QTreeWidgetItem *deviceItem = deviceTree()->topLevelItem(0)->child(0);
    // The click makes this the current device, which the pages used below then edit.
    gui::clickItem(deviceTree(), deviceItem);
    QCOMPARE(currentdeviceindex, 0);
    // Refers into the global list. The import further down appends to that list, so everything
    // needed from the device is read before it.
    struct_EtherCatDevice &device = g_xmlfiledevices[0].device[0];

    // Type "6:..." (data 5): a coupler whose modules are placed by hand.
    auto *types = window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"));
    // Chosen by the entry's data and not by its position, as the data is the value that ends up in
    // m_iDeviceType.
    types->setCurrentIndex(types->findData(5));
    QCOMPARE(device.m_iDeviceType, std::uint16_t(5));

    // Link the coupler's output entry 0x7000:1 to a digital output.
    auto *pdos = window->findChild<QTableView *>(QStringLiteral("PdoListView"));
    pdos->setCurrentIndex(pdos->model()->index(0, 0));
    // setCurrentIndex() sends no clicked signal, so it is sent by hand here, and the double click
    // on the entry below likewise.
    emit pdos->clicked(pdos->currentIndex());
    auto *entries = window->findChild<QTableView *>(QStringLiteral("PdoContentView"));
    entries->setCurrentIndex(entries->model()->index(0, 0));
    emit entries->doubleClicked(entries->currentIndex());
    PdoEditWin *editor = openEditor<PdoEditWin>(window);
    QVERIFY(editor);
    auto *linkTo = editor->findChild<QComboBox *>(QStringLiteral("LinkTo"));
    linkTo->setCurrentIndex(linkTo->findText(QStringLiteral("DOUT Type")));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("PdoSavebutton")), Qt::LeftButton);
    // "DOUT Type" is stored as -2. The same value is expected after the re-import, so the link
    // must survive the way through the file.
    QCOMPARE(device.RxPdo.vpdo[0].Entry.vPdo_c[0].Linkto, -2);

    // Put DO8 into the second row of Term (slot-table row 2).
    auto *moduleTree = window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    QTreeWidgetItem *do8 = moduleTree->topLevelItem(0)->child(1);
    QCOMPARE(do8->text(0), QStringLiteral("DO8"));
    // The insert button works on the current module of the catalogue and the current row of the
    // slot table, so both are set before it is clicked.
    moduleTree->setCurrentItem(do8);
    auto *slotView = window->findChild<QTableView *>(QStringLiteral("ModuleView"));
    slotView->setCurrentIndex(slotView->model()->index(2, 0));
    window->findChild<QPushButton *>(QStringLiteral("InsertModule"))->click();
    // Table rows are not slot numbers: row 2 belongs to the second slot, vslot[1].
    QCOMPARE(device.Slots.vslot[1].slotmodule.size(), 1);
    QCOMPARE(device.mRxPdo.mpdo.value(0).indexAttributes.index, std::uint16_t(0x1603));

    // Counted after all edits, as placing the module adds to the commands, and before the
    // re-import. The device's and the modules' commands are added up because the imported device
    // holds them in one list.
    const int coeCommands = device.Mailbox.COE.InitCmd.vinitcmd.size() + device.mMailbox.COE.vinitcmd.size();
    const QString oxl = out("modular.oxl");
    exportTo(oxl);
    QVERIFY(QFile::exists(oxl + QLatin1String(".txt")));

    dialogs->openAnswers << QStringList{oxl};
    window->findChild<QAction *>(QStringLiteral("actionInPort_oxl"))->trigger();
    QCOMPARE(g_xmlfiledevices.size(), 2);
    const str_FilenameDevice &imported = g_xmlfiledevices[1];
    QCOMPARE(QString::fromUtf8(imported.xmlfilepath), oxl);
    QCOMPARE(imported.device.size(), 1);
    const struct_EtherCatDevice &back = imported.device[0];
    QCOMPARE(back.m_iDeviceType, std::uint16_t(5));
    QCOMPARE(back.TypeAttributes.Product_Code, std::uint32_t(0x1234));
    QCOMPARE(back.RxPdo.vpdo.value(0).Entry.vPdo_c.value(0).Linkto, -2);
    QCOMPARE(back.Slots.vslot.size(), 2);
    // The CoE record carries the device's commands followed by the module commands, the moved DO8 mapping among
    // them; the catalogue of a type-6 coupler travels with it.
    QCOMPARE(back.Mailbox.COE.InitCmd.vinitcmd.size(), coeCommands);
    QVERIFY(std::any_of(back.Mailbox.COE.InitCmd.vinitcmd.cbegin(), back.Mailbox.COE.InitCmd.vinitcmd.cend(),
                        [](const str_InitCmd &command) { return command.Index == 0x1603; }));
    // The modules are spread over groups, so they are summed; the ESI file's catalogue has two.
    int catalogueModules = 0;
    for (const str_commentmodule &group : imported.vcommentmodule)
        catalogueModules += group.vmodule.size();
    QCOMPARE(catalogueModules, 2);
    // Covers the whole run, from opening the ESI file to the re-import. Unlike boxes(), messages()
    // does not list the file dialogs, so it can be empty here.
    QCOMPARE(dialogs->messages(), QStringList());
}

void TestExport::realModularDriveConfiguresAndExports()
{
    const QString esi = QStringLiteral(OXL_ESI_SAMPLES_DIR "/ETG2001_ModulesSlots_CiA402.xml");
    // The samples are not part of every checkout or build, so their absence skips the test instead
    // of failing it.
    if (!QFile::exists(esi))
        QSKIP("the sample ESI files are not here");
    openAlone(esi);
    QCOMPARE(g_xmlfiledevices.size(), 1);
    gui::clickItem(deviceTree(), deviceTree()->topLevelItem(0)->child(0));
    struct_EtherCatDevice &device = g_xmlfiledevices[0].device[0];
    QCOMPARE(device.Slots.vslot.size(), 2);

    // The second axis becomes a velocity axis (module 0x200): the second slot's row is row 1.
    auto *types = window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"));
    types->setCurrentIndex(types->findData(2));
    auto *moduleTree = window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    QTreeWidgetItem *velocity = nullptr;
    // The catalogue is searched by the ident in column 1, not by position. The outer loop ends
    // after the group in which a match was found.
    for (int g = 0; g < moduleTree->topLevelItemCount() && !velocity; ++g)
        for (int m = 0; m < moduleTree->topLevelItem(g)->childCount(); ++m)
            if (moduleTree->topLevelItem(g)->child(m)->text(1) == QLatin1String("0x200"))
                velocity = moduleTree->topLevelItem(g)->child(m);
    QVERIFY(velocity);
    moduleTree->setCurrentItem(velocity);
    auto *slotView = window->findChild<QTableView *>(QStringLiteral("ModuleView"));
    slotView->setCurrentIndex(slotView->model()->index(1, 0));
    window->findChild<QPushButton *>(QStringLiteral("InsertModule"))->click();
    // The insertion is checked in three places: the text in the table, the module in the model's
    // second slot, and the module PDOs merged into the device.
    QCOMPARE(cellText(slotView, 1, 2), QStringLiteral("0x200"));
    QCOMPARE(device.Slots.vslot[1].slotmodule.value(0).module.TypeAttributes.ModuleIdent, 0x200u);
    QVERIFY(!device.mRxPdo.mpdo.isEmpty());

    const int coeCommands = device.Mailbox.COE.InitCmd.vinitcmd.size() + device.mMailbox.COE.vinitcmd.size();
    exportTo(out("etg2001.oxl"));
    QCOMPARE(dialogs->messages(), QStringList());
    const QVector<str_FilenameDevice> imported = importOxl(out("etg2001.oxl"));
    QCOMPARE(imported.size(), 1);
    QCOMPARE(imported[0].device.size(), 1);
    QCOMPARE(imported[0].device[0].m_iDeviceType, std::uint16_t(2));
    // As in esiToOxlAndBack(), the imported device's single list must hold the device's and the
    // modules' commands together.
    QCOMPARE(imported[0].device[0].Mailbox.COE.InitCmd.vinitcmd.size(), coeCommands);
}

void TestExport::realDriveExportsTheSameOnceShown()
{
    const QString esi = QStringLiteral(OXL_ESI_SAMPLES_DIR "/ETG2001_ModulesSlots_CiA402.xml");
    if (!QFile::exists(esi))
        QSKIP("the sample ESI files are not here");
    openAlone(esi);
    QCOMPARE(g_xmlfiledevices.size(), 1);
    // The axes of "DS402 Antrieb" hold their default modules from the load on, and so do its process-data sync
    // managers: 12 bytes each way, not 0.
    const struct_EtherCatDevice &drive = g_xmlfiledevices[0].device[0];
    QCOMPARE(drive.vSM.at(2).Length, 12.0f);
    QCOMPARE(drive.vSM.at(3).Length, 12.0f);

    // The first export takes the devices as loaded, before any was clicked. Clicking each of them
    // runs the display code, and the second export would reveal a change made by merely showing a
    // device.
    exportTo(out("unseen.oxl"));
    QTreeWidgetItem *file = deviceTree()->topLevelItem(0);
    for (int d = 0; d < file->childCount(); ++d)
        gui::clickItem(deviceTree(), file->child(d));
    exportTo(out("shown.oxl"));
    QCOMPARE(dialogs->messages(), QStringList());
    const QByteArray unseen = withoutExportTime(out("unseen.oxl"));
    // Two unreadable files would both give empty bytes and compare equal, so the first is checked
    // for content.
    QVERIFY(!unseen.isEmpty());
    QCOMPARE(withoutExportTime(out("shown.oxl")).toHex(' '), unseen.toHex(' '));
}

void TestExport::fileWithoutWritePermissionTellsTheSystemsReason()
{
    const QString kept = out("kept.oxl");
    exportTo(kept);
    const QByteArray keptBytes = fileBytes(kept);
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The temporary folder is open to its owner only. The other user needs the execute right to
    // reach the file in it, or the export would fail for the folder and not for the read-only
    // file.
    const QFileDevice::Permissions anyCanEnter =
        readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(dir->path(), anyCanEnter));
    QVERIFY(QFile::setPermissions(kept, readable));
    dialogs->clear();
    {
        // The permissions are set before this, while the test still has the rights to do so. The
        // switch lasts until the end of the block, so the file is compared with the test's own
        // rights again.
        const AsUnprivilegedUser user;
        QVERIFY(user.ok());
        // Wine runs as the machine's user: as root it writes a read-only file as Linux's root would.
        if (QFile(kept).open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("a read-only file is writable for the user the test runs as (root under Wine)");
        exportTo(kept);
    }
    QCOMPARE(boxes(*dialogs).mid(1), QStringList{QStringLiteral("xml parser|The file does not have write permission "
                                                                "%1:\nPermission denied")
                                                     .arg(QDir::toNativeSeparators(kept))});
    QCOMPARE(fileBytes(kept), keptBytes);
}

void TestExport::exportBeyondMemoryKeepsThePairAndTheEdits_data()
{
    QTest::addColumn<int>("pdos");
    QTest::addColumn<int>("oldExports");
    QTest::addColumn<int>("answer");
    // 300000 PDOs: an export of 14 MB, far more than the limit leaves even with what the allocator holds free from
    // the tests before; 30000 exports are an OXL file of 25 MB, read whole to append to it.
    QTest::newRow("the export") << 300000 << 1 << int(QMessageBox::Yes);
    // Here the new export is small, but the old file is not: 25 MB for 30000 exports is about 830
    // bytes each.
    QTest::newRow("the file appended to") << 1 << 30000 << int(QMessageBox::No);
}

void TestExport::exportBeyondMemoryKeepsThePairAndTheEdits()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves more address space than any limit that would leave the export short");
#else
    if (!AddressSpaceLimit::available)
        QSKIP("this system has no address-space limit to leave the export short");
    QFETCH(int, pdos);
    QFETCH(int, oldExports);
    QFETCH(int, answer);
    const QString good = out("good.oxl");
    exportTo(good);
    // An OXL file may hold several exports, one behind the other, each closed by its own END
    // record. Repeating the bytes of one therefore gives a complete file that can be appended to.
    const QByteArray oldBytes = fileBytes(good).repeated(oldExports);
    QFile old(good);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(oldBytes);
    old.close();
    // The dump still describes a single export, as only the OXL file was rewritten. That does no
    // harm, because it is compared only with itself.
    const QByteArray oldDump = fileBytes(good + QLatin1String(".txt"));
    struct_FilenameDevice file = exportFile();
    file.device[1].RxPdo.vpdo = QVector<struct_PDOList>(pdos, file.device[1].RxPdo.vpdo.first());
    // Selected as well as loaded, so that the device type box below edits a device of this file.
    loadAndSelect(*window, file);
    auto *deviceType = window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"));
    deviceType->setCurrentIndex(3); // an edit not yet exported
    dialogs->clear();
    dialogs->questionAnswers << QMessageBox::StandardButton(answer);
    {
        // 4ul << 20 is 4 MiB, well under the 14 MB and 25 MB of the two rows. The block ends
        // before the checks, which need memory themselves to read the old file back.
        const AddressSpaceLimit limit(4ul << 20);
        exportTo(good);
    }
    // mid(2) skips the save dialog and the overwrite question; only the box with the failure may
    // follow.
    QCOMPARE(boxes(*dialogs).mid(2), QStringList{QStringLiteral("xml parser|File write failure %1:\n Unknown "
                                                                "ecoding error.\nnot enough memory to export")
                                                     .arg(QDir::toNativeSeparators(good))});
    QCOMPARE(fileBytes(good), oldBytes);
    QCOMPARE(fileBytes(good + QLatin1String(".txt")), oldDump);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
    // Running out of memory must not cost the user's work: the edited type is still in the model
    // and still shown in the window.
    QCOMPARE(int(g_xmlfiledevices.at(0).device.at(0).m_iDeviceType), 3);
    QCOMPARE(deviceType->currentIndex(), 3);
#endif
}

// Supplies main() with a QApplication, which the widgets of the window need.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
