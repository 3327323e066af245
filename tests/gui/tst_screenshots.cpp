// Not a check: the picture taker behind tools/screenshot-tabs. With OXL_TABSHOTS_DIR set it opens
// OXL_TABSHOTS_ESI in the real window, selects the device with the most PDOs (or the first whose name contains
// OXL_TABSHOTS_DEVICE), and saves the General, Process Data and Startup tabs and the three editors as PNGs.
// Without the variable it skips.
#include "esi/xmlparsing.h"
#include "tests/gui/guisupport_tabs.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"
#include "ui/smeditwin.h"
#include "ui/startupeditwin.h"

#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

// Walks one window through its tabs and editors and writes a picture at each stop. busiestDevice()
// picks the device, the loaded file is cut down to it, and loadAndSelect() shows it. pick()
// selects and clicks a row so that the dependent lists are filled before save() grabs the widget.
// Editors are opened by double-click signals and closed again before the next stop.
class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void takeScreenshots();
};

namespace {

// Returns the first device whose name contains the wanted text, matching case. With no text or no
// match it takes the highest PDO count; the strict comparison keeps the first on a tie, so counts
// 3, 5, 5 give index 1. An empty file gives 0.
int busiestDevice(const struct_FilenameDevice &file, const QByteArray &wanted)
{
    int best = 0, bestCount = -1;
    for (int i = 0; i < file.device.size(); ++i) {
        const struct_EtherCatDevice &device = file.device[i];
        if (!wanted.isEmpty() && device.Name.contains(wanted))
            return i;
        const int count = device.RxPdo.vpdo.size() + device.TxPdo.vpdo.size();
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}

void save(QWidget *widget, const QString &dir, const char *name)
{
    // Waiting runs the event loop, so pending layout and paint events are handled before the grab.
    QTest::qWait(150);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png");
    // On failure QVERIFY2 returns from this helper alone: the test is marked failed, but
    // takeScreenshots() goes on to the next picture.
    QVERIFY2(widget->grab().save(path), qPrintable(path));
    qInfo("wrote %s", qPrintable(path));
}

void pick(QTableView *view, int row)
{
    selectRows(view, {row});
    emit view->clicked(view->currentIndex());
}

} // namespace

void TestScreenshots::takeScreenshots()
{
    const QString dir = qEnvironmentVariable("OXL_TABSHOTS_DIR");
    if (dir.isEmpty())
        QSKIP("OXL_TABSHOTS_DIR is not set");
    QDir().mkpath(dir);
    // Declared before the window, so it is destroyed after it.
    FakeDialogs dialogs;
    QVector<str_FilenameDevice> files;
    const QString esi = qEnvironmentVariable("OXL_TABSHOTS_ESI");
    // The order matters: an empty path never reaches the reader, and first() below needs a list
    // with at least one file.
    if (esi.isEmpty() || esi_load_file(esi, files).status != EsiLoadResult::Loaded || files.isEmpty()) {
        qWarning("could not read '%s'; showing the tabs fixture instead", qPrintable(esi));
        files = {tabsFixtureFile()};
    }
    struct_FilenameDevice file = files.first();
    const int device = busiestDevice(file, qgetenv("OXL_TABSHOTS_DEVICE"));
    // Leaves the chosen device as the file's single one. value() yields a default device when the
    // index is out of range, as with a file that has none.
    file.device = {file.device.value(device)};
    qInfo("device: %s", file.device.first().Name.constData());

    MainWindow window;
    window.resize(1400, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    loadAndSelect(window, file);
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    auto view = [&window](const char *name) { return window.findChild<QTableView *>(QLatin1String(name)); };

    tabs->setCurrentIndex(0);
    save(&window, dir, "tab-general");
    tabs->setCurrentIndex(1);
    // Takes row 2, or the last row of a shorter table: with two rows, qMin(2, 1) gives row 1.
    pick(view("SyncManagerView"), qMin(2, view("SyncManagerView")->model()->rowCount() - 1));
    pick(view("PdoListView"), 0);
    save(&window, dir, "tab-processdata");
    tabs->setCurrentIndex(2);
    save(&window, dir, "tab-startup");

    tabs->setCurrentIndex(0);
    selectRows(view("SmView"), {qMin(2, view("SmView")->model()->rowCount() - 1)});
    emit view("SmView")->doubleClicked(view("SmView")->currentIndex());
    // If no editor opens, its picture is left out and the run continues.
    if (auto *editor = openEditor<Smeditwin>(&window)) {
        save(editor, dir, "editor-sm");
        editor->close();
    }
    tabs->setCurrentIndex(1);
    // The entry list is filled by a PDO click, so this comes before row 0 of that list is
    // selected.
    pick(view("PdoListView"), 0);
    selectRows(view("PdoContentView"), {0});
    emit view("PdoContentView")->doubleClicked(view("PdoContentView")->currentIndex());
    if (auto *editor = openEditor<PdoEditWin>(&window)) {
        save(editor, dir, "editor-pdo");
        editor->close();
    }
    tabs->setCurrentIndex(2);
    selectRows(view("StartupView"), {0});
    emit view("StartupView")->doubleClicked(view("StartupView")->currentIndex());
    if (auto *editor = openEditor<Startupeditwin>(&window)) {
        save(editor, dir, "editor-startup");
        editor->close();
    }
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
