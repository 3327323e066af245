// Not a check, and not run by the tests: the picture taker behind tools/screenshot. It opens a real ESI file in the
// window by a drop, selects a device and saves PNG files into OXL_SCREENSHOT_DIR, for looking at fonts, column
// widths, cut-off texts and colours. tools/screenshot runs one of its functions:
//   window   the window on tab OXL_SCREENSHOT_TAB (default 0), as "window.png"
//   tabs     the General, Process Data and Startup tabs and the three editors
//   module   a module put into a slot of a modular device, the Module and CoE tabs
//   boxes    the open File menu and the real boxes of an export (its warnings, then the save dialog), from the
//            screen, as "menu.png" and "box-N.png"
// OXL_SCREENSHOT_LANG (zh or en) shows the texts in that language; without it the program's own texts.
// OXL_SCREENSHOT_ESI names the file, OXL_SCREENSHOT_DEVICE the device: its position in the file, or a part of its
// name; without it the first device (window), the one with the most PDOs (tabs) or the first with slots (module).
#include "model/globals.h"
#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "translations/language.h"
#include "ui/mainwindow.h"
#include "ui/pdoeditwin.h"
#include "ui/smeditwin.h"
#include "ui/startupeditwin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

using DevicePick = std::function<int(const QVector<struct_EtherCatDevice> &)>;

int busiestDevice(const QVector<struct_EtherCatDevice> &devices)
{
    int best = 0, bestCount = -1;
    for (int i = 0; i < devices.size(); ++i) {
        const int count = devices[i].RxPdo.vpdo.size() + devices[i].TxPdo.vpdo.size();
        if (count > bestCount) {
            best = i;
            bestCount = count;
        }
    }
    return best;
}

int firstModularDevice(const QVector<struct_EtherCatDevice> &devices)
{
    for (int i = 0; i < devices.size(); ++i)
        if (!devices[i].Slots.vslot.isEmpty())
            return i;
    return 0;
}

// The device OXL_SCREENSHOT_DEVICE names (a position or a part of the name), else the one `fallback` picks.
int chosenDevice(const QVector<struct_EtherCatDevice> &devices, const DevicePick &fallback)
{
    const QByteArray wanted = qgetenv("OXL_SCREENSHOT_DEVICE");
    bool isPosition = false;
    const int position = wanted.toInt(&isPosition);
    if (isPosition)
        return qBound(0, position, devices.size() - 1);
    for (int i = 0; !wanted.isEmpty() && i < devices.size(); ++i)
        if (devices[i].Name.contains(wanted))
            return i;
    return fallback(devices);
}

QTableView *view(MainWindow &window, const char *name)
{
    return window.findChild<QTableView *>(QLatin1String(name));
}

QTabWidget *tabWidgetOf(MainWindow &window)
{
    return window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

void pick(QTableView *table, int row)
{
    selectRows(table, {qBound(0, row, table->model()->rowCount() - 1)});
    emit table->clicked(table->currentIndex());
}

} // namespace

class Screenshots : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void window();
    void tabs();
    void module();
    void boxes();

private:
    // Drops OXL_SCREENSHOT_ESI onto the window and clicks the chosen device; false when nothing loaded.
    bool openDevice(const DevicePick &fallback);
    void save(QWidget *widget, const char *name);
    // The family the form names, at the point size of a common screen.
    static void useWindowFont();

    QString dir;
    FakeDialogs *dialogs = nullptr;
    MainWindow *shown = nullptr;
};

void Screenshots::initTestCase()
{
    UiLanguage language;
    if (ui_language_from_code(qEnvironmentVariable("OXL_SCREENSHOT_LANG"), &language))
        ui_language_apply(language);
}

void Screenshots::init()
{
    dir = qEnvironmentVariable("OXL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("run by tools/screenshot");
    QDir().mkpath(dir);
    dialogs = new FakeDialogs;
    shown = new MainWindow;
    // Sized as the program sizes its first window on the virtual screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    shown->resize(mainwindow_start_size(screen->geometry()));
    shown->fitIntoScreen(screen->availableGeometry());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
}

void Screenshots::cleanup()
{
    if (!dialogs)
        return;
    qInfo("messages: %s", qPrintable(dialogs->messages().join(QStringLiteral(" / "))));
    delete shown;
    delete dialogs;
    shown = nullptr;
    dialogs = nullptr;
    gui::resetModel();
}

bool Screenshots::openDevice(const DevicePick &fallback)
{
    gui::dropFiles(shown, {qEnvironmentVariable("OXL_SCREENSHOT_ESI")});
    auto *tree = shown->findChild<QTreeWidget *>(QStringLiteral("DeviceTree"));
    if (tree->topLevelItemCount() == 0 || g_xmlfiledevices.isEmpty() || g_xmlfiledevices.first().device.isEmpty())
        return false;
    const QVector<struct_EtherCatDevice> &devices = g_xmlfiledevices.first().device;
    const int device = chosenDevice(devices, fallback);
    qInfo("device: %s", devices.value(device).Name.constData());
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(device);
    tree->setCurrentItem(item);
    gui::clickItem(tree, item);
    return true;
}

void Screenshots::useWindowFont()
{
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(12);
    QApplication::setFont(font);
}

void Screenshots::save(QWidget *widget, const char *name)
{
    QTest::qWait(300);
    const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QLatin1String(".png");
    QVERIFY2(widget->grab().save(path), qPrintable(path));
    qInfo("wrote %s", qPrintable(path));
}

void Screenshots::window()
{
    useWindowFont();
    QVERIFY2(openDevice([](const QVector<struct_EtherCatDevice> &) { return 0; }),
             qPrintable(dialogs->messages().join(QLatin1Char('|'))));
    tabWidgetOf(*shown)->setCurrentIndex(qEnvironmentVariableIntValue("OXL_SCREENSHOT_TAB"));
    save(shown, "window");
}

void Screenshots::tabs()
{
    QVERIFY2(openDevice(busiestDevice), qPrintable(dialogs->messages().join(QLatin1Char('|'))));
    MainWindow &window = *shown;
    QTabWidget *tabWidget = tabWidgetOf(window);
    tabWidget->setCurrentIndex(0);
    save(shown, "tab-general");
    tabWidget->setCurrentIndex(1);
    pick(view(window, "SyncManagerView"), 2);
    pick(view(window, "PdoListView"), 0);
    save(shown, "tab-processdata");
    tabWidget->setCurrentIndex(2);
    save(shown, "tab-startup");

    tabWidget->setCurrentIndex(0);
    pick(view(window, "SmView"), 2);
    emit view(window, "SmView")->doubleClicked(view(window, "SmView")->currentIndex());
    if (auto *editor = openEditor<Smeditwin>(shown)) {
        save(editor, "editor-sm");
        editor->close();
    }
    tabWidget->setCurrentIndex(1);
    pick(view(window, "PdoListView"), 0);
    selectRows(view(window, "PdoContentView"), {0});
    emit view(window, "PdoContentView")->doubleClicked(view(window, "PdoContentView")->currentIndex());
    if (auto *editor = openEditor<PdoEditWin>(shown)) {
        save(editor, "editor-pdo");
        editor->close();
    }
    tabWidget->setCurrentIndex(2);
    selectRows(view(window, "StartupView"), {0});
    emit view(window, "StartupView")->doubleClicked(view(window, "StartupView")->currentIndex());
    if (auto *editor = openEditor<Startupeditwin>(shown)) {
        save(editor, "editor-startup");
        editor->close();
    }
}

void Screenshots::module()
{
    QVERIFY2(openDevice(firstModularDevice), qPrintable(dialogs->messages().join(QLatin1Char('|'))));
    tabWidgetOf(*shown)->setCurrentIndex(3);
    // The last module of the last group into the last slot row, then the first row shown with its PDOs.
    auto *catalogue = shown->findChild<QTreeWidget *>(QStringLiteral("ModuleTree"));
    const int lastGroup = catalogue->topLevelItemCount() - 1;
    if (lastGroup >= 0 && catalogue->topLevelItem(lastGroup)->childCount() > 0) {
        QTreeWidgetItem *groupItem = catalogue->topLevelItem(lastGroup);
        QTreeWidgetItem *moduleItem = groupItem->child(groupItem->childCount() - 1);
        catalogue->setCurrentItem(moduleItem);
        emit catalogue->itemClicked(moduleItem, 0);
        QTableView *slotsView = view(*shown, "ModuleView");
        pick(slotsView, slotsView->model()->rowCount() - 1);
        shown->findChild<QPushButton *>(QStringLiteral("InsertModule"))->click();
        pick(slotsView, 0);
        emit view(*shown, "mPdoListView")->clicked(view(*shown, "mPdoListView")->model()->index(0, 0));
    }
    save(shown, "tab-module");
    tabWidgetOf(*shown)->setCurrentIndex(4);
    save(shown, "tab-coe");
}

void Screenshots::boxes()
{
    useWindowFont();
    QVERIFY2(openDevice([](const QVector<struct_EtherCatDevice> &) { return 0; }),
             qPrintable(dialogs->messages().join(QLatin1Char('|'))));
    auto *menu = shown->findChild<QMenu *>(QStringLiteral("menuEtherCAT"));
    menu->popup(shown->mapToGlobal(shown->menuBar()->geometry().bottomLeft()));
    QTest::qWait(500);
    const QString menuPath = dir + QStringLiteral("/menu.png");
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(menuPath));
    qInfo("wrote %s", qPrintable(menuPath));
    menu->hide();

    // The real boxes: the fake's watch meets each, takes it from the screen and closes it like a cancel.
    QtDialogs real;
    DialogSeam::install(&real);
    int taken = 0;
    dialogs->watch.expected = [&](QWidget *box) {
        const QString path = dir + QStringLiteral("/box-%1.png").arg(++taken);
        QGuiApplication::primaryScreen()->grabWindow(0).save(path);
        qInfo("wrote %s", qPrintable(path));
        box->close();
        return true;
    };
    shown->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    DialogSeam::install(dialogs);
}

QTEST_MAIN(Screenshots)
#include "screenshots.moc"
