// Whole names: the device tree opens as wide as its longest name (up to 40 % of the window, and never over a width
// the user chose), and the Module tab's columns grow to their names within their share of the view, with a group
// without a comment shown under its file's name.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "tests/gui/guisupport.h"
#include "ui/mainwindow.h"

namespace {

struct_FilenameDevice namedDevices(const QStringList &names)
{
    struct_FilenameDevice file;
    file.xmlfilepath = "/esi/Beckhoff EL2xxx.xml";
    for (const QString &name : names) {
        struct_EtherCatDevice device;
        device.Name = name.toUtf8();
        file.device.append(device);
    }
    return file;
}

} // namespace

class TestWholeNames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void treeOpensForItsNames_data();
    void treeOpensForItsNames();
    void chosenTreeWidthStays();
    void moduleTabShowsWholeNames();

private:
    // A window of 1366 pixels shown with `file` loaded into it afterwards, as a file named on the command line is.
    void showWith(const struct_FilenameDevice &file);
    QTreeWidget *deviceTree() const { return window->findChild<QTreeWidget *>(QStringLiteral("DeviceTree")); }
    QSplitter *splitter() const { return window->findChild<QSplitter *>(QStringLiteral("MainSplitter")); }

    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

void TestWholeNames::init()
{
    gui::resetModel();
    dialogs = std::make_unique<FakeDialogs>();
    window = std::make_unique<MainWindow>();
}

void TestWholeNames::cleanup()
{
    window.reset();
    dialogs.reset();
    gui::resetModel();
    QCoreApplication::setOrganizationName(QString());
}

void TestWholeNames::showWith(const struct_FilenameDevice &file)
{
    window->resize(1366, 740);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    g_xmlfiledevices = {file};
    window->DeviceDisplayUpdate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TestWholeNames::treeOpensForItsNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("whole");
    QTest::newRow("terminals") << QStringList{QStringLiteral("EL2002 2Ch. Dig. Output 24V, 3ms"),
                                              QStringLiteral("EL2008 8Ch. Dig. Output 24V, 0.5A"),
                                              QStringLiteral("EL2624 4Ch. Relay Output, NO (125V AC / 30V DC)")}
                               << true;
    QTest::newRow("short names keep a fifth") << QStringList{QStringLiteral("EL2002")} << true;
    QTest::newRow("a name longer than 40 %")
        << QStringList{QStringLiteral("AX5101-0000-0210 EtherCAT Drive (SERCOS profile), 1 Ch, with a description "
                                      "of every option the vendor sells for it, and then some more words")}
        << false;
}

void TestWholeNames::treeOpensForItsNames()
{
    QFETCH(QStringList, names);
    QFETCH(bool, whole);
    showWith(namedDevices(names));
    // The splitter is a few pixels narrower than the window it sits in.
    const int treeWidth = splitter()->sizes().at(0), slack = window->width() - splitter()->width() + 2;
    const QString shown = QStringLiteral("%1 of %2").arg(treeWidth).arg(window->width());
    QVERIFY2(treeWidth >= window->width() / 5 - slack, qPrintable(shown));
    QVERIFY2(treeWidth <= window->width() * 2 / 5 + slack, qPrintable(shown));
    // Whole names need no horizontal scrolling: the column the tree sizes to its contents fits its viewport.
    QTreeWidget *tree = deviceTree();
    QCOMPARE(tree->header()->sectionSize(0) <= tree->viewport()->width(), whole);
    // A name too long for that opens the tree to the 40 %, or as far as the tabs' least width leaves it (a wide
    // font or style).
    const int tabsLeast = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->minimumSizeHint().width();
    const int room = splitter()->width() - splitter()->handleWidth() - tabsLeast;
    if (!whole)
        QVERIFY2(treeWidth >= qMin(window->width() * 2 / 5 - slack, room), qPrintable(shown));
}

void TestWholeNames::chosenTreeWidthStays()
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel test"));
    // The last run kept a narrow tree.
    showWith(namedDevices({QStringLiteral("EL2002")}));
    splitter()->setSizes({200, 1166});
    window->close();

    window = std::make_unique<MainWindow>();
    window->restoreSettings();
    showWith(namedDevices({QStringLiteral("EL2624 4Ch. Relay Output, NO (125V AC / 30V DC)")}));
    // As kept, give or take the pixels the splitter's scaling to the new window rounds away.
    QVERIFY2(qAbs(splitter()->sizes().at(0) - 200) <= 5, qPrintable(QString::number(splitter()->sizes().at(0))));
}

void TestWholeNames::moduleTabShowsWholeNames()
{
    const QString esi = QStringLiteral(OXL_ESI_SAMPLES_DIR "/ETG2001_ModulesSlots_CiA402.xml");
    if (!QFile::exists(esi))
        QSKIP("the sample ESI files are not here");
    window->resize(1366, 740);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->openDroppedFiles({esi});
    QTRY_COMPARE(g_xmlfiledevices.size(), 1);
    QTreeWidget *tree = deviceTree();
    QTRY_VERIFY(tree->topLevelItemCount() == 1);
    gui::clickItem(tree, tree->topLevelItem(0)->child(0));

    auto *catalogue = window->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    QVERIFY(catalogue->topLevelItemCount() > 0);
    // The ident column takes what it needs, the name column the rest but for the description's header.
    const int share =
        catalogue->viewport()->width() - catalogue->columnWidth(1) - catalogue->header()->sectionSizeHint(2);
    for (int g = 0; g < catalogue->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = catalogue->topLevelItem(g);
        // A group before the file's first comment has no comment of its own.
        QVERIFY2(!group->text(0).isEmpty(), qPrintable(QString::number(g)));
        for (int m = 0; m < group->childCount(); ++m) {
            QTreeWidgetItem *module = group->child(m);
            for (int column : {0, 1}) {
                const int needed = catalogue->fontMetrics().horizontalAdvance(module->text(column)) +
                                   (column == 0 ? 2 * catalogue->indentation() : 0);
                QVERIFY2(
                    catalogue->columnWidth(column) >= qMin(needed, column == 0 ? share : needed),
                    qPrintable(module->text(column) + QStringLiteral(" in %1").arg(catalogue->columnWidth(column))));
            }
            QVERIFY(!module->toolTip(0).isEmpty());
        }
    }
    QCOMPARE(catalogue->topLevelItem(0)->text(0), QStringLiteral("ETG2001_ModulesSlots_CiA402.xml"));
    // The slots' columns grow as far as the view is wide, and no further.
    auto *slotView = window->findChild<QTableView *>(QStringLiteral("ModuleView"));
    QHeaderView *slotHeader = slotView->horizontalHeader();
    QVERIFY(slotHeader->sectionSize(1) > 150);
    const auto fitText = [slotView, slotHeader] {
        return QStringLiteral("%1 in %2").arg(slotHeader->length()).arg(slotView->viewport()->width());
    };
    QTRY_VERIFY2(slotHeader->length() <= slotView->viewport()->width(), qPrintable(fitText()));
    // A narrower window narrows the view: the columns give back what they took.
    const int wide = slotHeader->sectionSize(1);
    window->resize(1200, 740);
    QTRY_VERIFY(slotHeader->sectionSize(1) < wide);
    QVERIFY2(slotHeader->length() <= slotView->viewport()->width(), qPrintable(fitText()));
}

QTEST_MAIN(TestWholeNames)
#include "tst_wholenames.moc"
