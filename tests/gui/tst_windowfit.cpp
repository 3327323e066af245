// The window on any screen and with any font: the first window within the screen's available area, a kept size
// shrunk to it, and the tabs showing what they must at the form's 1400 × 800. Every layout check runs with two font
// families set explicitly on every widget (so fontconfig's choice for the form's "Arial" and "Microsoft YaHei" does
// not matter), and the whole test runs a second time at a device pixel ratio of 2 (tst_windowfit_scale2, with
// QT_SCALE_FACTOR=2). The screens are given as the available areas QScreen reports for them, in logical pixels: a
// 2800 × 1600 screen at a pixel ratio of 2 reports 1400 × 800.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

#include "tests/gui/guisupport.h"
#include "ui/mainwindow.h"

// Outside any namespace, as Qt's resource macro requires: the English translation compiled into the window.
static void initTranslationsResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

// The English texts installed while it lives (the window built then shows them), the program's own texts after.
class EnglishTexts
{
public:
    EnglishTexts()
    {
        initTranslationsResource();
        QVERIFY(translator.load(QStringLiteral(":/translations/ostrel-xml-parser_en.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    ~EnglishTexts() { QCoreApplication::removeTranslator(&translator); }

private:
    QTranslator translator;
};

// The fonts tools/deps.sh installs: a Latin family and one with the Chinese glyphs.
const char *const fontFamilies[] = {"DejaVu Sans", "WenQuanYi Micro Hei"};

// The application font the program sets on a common screen, and every widget's font, in `family` at the point
// size the form gives it.
void useFontFamily(QWidget *window, const QString &family)
{
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QFont font = widget->font();
        font.setFamily(family);
        widget->setFont(font);
    }
}

QFont applicationFont(const QString &family)
{
    QFont font = QApplication::font();
    font.setFamily(family);
    font.setPointSize(mainwindow_font_point_size(QRect(0, 0, 1920, 1080)));
    return font;
}

// The form's own widgets on a page that show something: Qt's inner widgets (a combo box's line edit, a view's
// viewport and headers) have no object name.
QList<QWidget *> shownWidgets(QWidget *page)
{
    QList<QWidget *> widgets;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        const bool shows = qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                           qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractButton *>(widget) ||
                           qobject_cast<QAbstractItemView *>(widget);
        if (shows && !widget->objectName().isEmpty() && widget->isVisibleTo(page))
            widgets << widget;
    }
    return widgets;
}

QRect geometryOn(QWidget *page, QWidget *widget)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

QString describe(QWidget *widget, const QRect &rect)
{
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(widget->objectName())
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The least size at which a widget still serves: its minimum size hint, but a table or tree may be shorter as long
// as it shows a line of text below its header and scrolls to the rest (as on a 1024 × 600 window).
QSize leastSize(QWidget *widget)
{
    const QSize hint = widget->minimumSizeHint();
    // A field serves when it shows its text whole (the text, the line edit's inner margin of 2 on either side, its
    // text margins and the style's frame), or else at Qt's hint: the font's widest glyph, whatever the text.
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        const QMargins margins = field->textMargins();
        const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
        const int whole =
            field->fontMetrics().horizontalAdvance(field->text()) + 4 + margins.left() + margins.right() + 2 * frame;
        return QSize(qMin(whole, hint.width()), hint.height());
    }
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    if (!view)
        return hint;
    int header = 0;
    if (auto *table = qobject_cast<QTableView *>(view))
        header = table->horizontalHeader()->isVisible() ? table->horizontalHeader()->sizeHint().height() : 0;
    else if (auto *tree = qobject_cast<QTreeView *>(view))
        header = tree->header()->isVisible() ? tree->header()->sizeHint().height() : 0;
    const int line = view->fontMetrics().height() + 2 * view->frameWidth();
    return QSize(hint.width(), qMin(hint.height(), header + line));
}

// What a user would see cut or covered on the page: a widget beyond the page, smaller than it can be drawn, or
// overlapping another.
QStringList layoutFaults(QWidget *page)
{
    QStringList faults;
    const QList<QWidget *> widgets = shownWidgets(page);
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *widget = widgets.at(i);
        const QRect rect = geometryOn(page, widget);
        if (!page->rect().contains(rect))
            faults << describe(widget, rect) + QStringLiteral(" beyond the page");
        const QSize least = leastSize(widget);
        if (widget->width() < least.width() || widget->height() < least.height())
            faults << describe(widget, rect) +
                          QStringLiteral(" smaller than %1x%2").arg(least.width()).arg(least.height());
        for (int j = i + 1; j < widgets.size(); ++j) {
            const QRect other = geometryOn(page, widgets.at(j));
            if (rect.intersects(other))
                faults << describe(widget, rect) + QStringLiteral(" overlaps ") + describe(widgets.at(j), other);
        }
    }
    return faults;
}

// The height the view's delegate asks for to draw the cells of a row.
int neededRowHeight(QTableView *view, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    int height = 0;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
        const QModelIndex index = view->model()->index(row, column);
        height = qMax(height, view->itemDelegate(index)->sizeHint(option, index).height());
    }
    return height;
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runsAtTheScaleAsked();
    void fittedGeometry_data();
    void fittedGeometry();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void keptSizeShrinksToTheScreen();
    void tabsShowEveryWidgetWhole_data();
    void tabsShowEveryWidgetWhole();
    void generalTabShowsEveryRow_data();
    void generalTabShowsEveryRow();
    void rowsFollowTheFont();
    void moduleTabGivesHalfToCatalogueAndSlots_data();
    void moduleTabGivesHalfToCatalogueAndSlots();
    void deviceTypeListShowsWholeTexts_data();
    void deviceTypeListShowsWholeTexts();

private:
    // A window at the form's size with every font in `family`, over one device with the given numbers of sync
    // managers and FMMUs, shown on the General tab.
    void openWindow(const QString &family, int syncManagers = 4, int fmmus = 3, const QSize &size = QSize(1400, 800));
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    QFont originalFont;
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
};

void TestWindowFit::init()
{
    gui::resetModel();
    originalFont = QApplication::font();
    dialogs = std::make_unique<FakeDialogs>();
}

void TestWindowFit::cleanup()
{
    window.reset();
    dialogs.reset();
    QApplication::setFont(originalFont);
    gui::resetModel();
}

void TestWindowFit::openWindow(const QString &family, int syncManagers, int fmmus, const QSize &size)
{
    // hasFamily knows a family by any of its names: under a Chinese locale families() lists "文泉驿微米黑".
    QVERIFY2(QFontDatabase().hasFamily(family),
             qPrintable(family + QStringLiteral(" is not installed (tools/deps.sh installs it)")));
    QApplication::setFont(applicationFont(family));
    window = std::make_unique<MainWindow>();
    useFontFamily(window.get(), family);
    window->resize(size);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    struct_FilenameDevice file;
    file.xmlfilepath = "/esi/Layout.xml";
    struct_EtherCatDevice device;
    device.Name = "AX5101-0000-0210 EtherCAT Drive (SERCOS profile), 1 Ch";
    device.TypeAttributes.type = "AX5101-0000-0210";
    for (int number = 0; number < syncManagers; ++number) {
        struct_SM sm;
        sm.SM = std::uint8_t(number);
        sm.Smtype = enum_OXL_SMFMMU_TYPE(qMin(number + 1, 4));
        device.vSM.append(sm);
    }
    device.vFmmu = QVector<Struct_Fmmu>(fmmus);
    // The widest module indices the Module tab's fields show.
    device.detectindex = device.configindex = 0xFFFF;
    file.device = {device};
    g_xmlfiledevices = {file};
    window->DeviceDisplayUpdate();
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    auto *tree = child<QTreeWidget>("DeviceTree");
    gui::clickItem(tree, tree->topLevelItem(0)->child(0));
    // The layouts the selection changed settle before the window is drawn again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TestWindowFit::runsAtTheScaleAsked()
{
    // So that the second run really measures at a pixel ratio of 2.
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(window->devicePixelRatioF(), scale);
}

void TestWindowFit::fittedGeometry_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("minimum");
    // The window may be made as small as 1024 × 600 wherever the screen (less the frame) has that room.
    const QSize least(1024, 600);
    // The start size of a screen is mainwindow_start_size's, below the form's on any screen narrower than 2546.
    QTest::newRow("1366x768") << QSize(751, 460) << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768) << least;
    QTest::newRow("1366x768, panel below")
        << QSize(751, 460) << QRect(0, 0, 1366, 728) << QRect(0, 0, 1366, 728) << least;
    QTest::newRow("full hd, panel above")
        << QSize(1056, 648) << QRect(0, 32, 1920, 1048) << QRect(260, 156, 1400, 800) << least;
    QTest::newRow("2800x1600 at pixel ratio 2")
        << QSize(770, 480) << QRect(0, 0, 1400, 800) << QRect(0, 0, 1400, 800) << least;
    QTest::newRow("4k uhd keeps the larger start size")
        << QSize(2112, 1296) << QRect(0, 0, 3840, 2120) << QRect(864, 412, 2112, 1296) << least;
    QTest::newRow("second screen, to the right")
        << QSize(704, 614) << QRect(1920, 0, 1280, 1024) << QRect(1920, 112, 1280, 800) << least;
    QTest::newRow("1024x600 netbook") << QSize(563, 360) << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << least;
    QTest::newRow("800x480, smaller than the least size")
        << QSize(440, 288) << QRect(0, 0, 800, 480) << QRect(0, 0, 800, 480) << QSize(800, 480);
    QTest::newRow("kept size that fits") << QSize(1500, 900) << QRect(0, 0, 1920, 1080) << QRect(210, 90, 1500, 900)
                                         << least;
    QTest::newRow("kept size too large") << QSize(1800, 1000) << QRect(0, 0, 1366, 728) << QRect(0, 0, 1366, 728)
                                         << least;
    QTest::newRow("kept size too small") << QSize(900, 500) << QRect(0, 0, 1920, 1080) << QRect(260, 140, 1400, 800)
                                         << least;
}

void TestWindowFit::fittedGeometry()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, available);
    QTEST(mainwindow_fitted_geometry(wanted, available), "geometry");
    QTEST(mainwindow_minimum_size(available), "minimum");
}

void TestWindowFit::windowFitsTheScreen_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    for (const char *family : fontFamilies) {
        QTest::addRow("%s, 1366x768 with a panel", family)
            << QString::fromLatin1(family) << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 728);
        QTest::addRow("%s, 1024x600", family)
            << QString::fromLatin1(family) << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600);
    }
}

void TestWindowFit::windowFitsTheScreen()
{
    // The program's start: the window below the title bar it assumes until the window system tells its frame (the
    // offscreen platform never does), inside the available area, and its layout able to get as small as 1024 × 600.
    QFETCH(QString, family);
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    openWindow(family);
    window->hide();
    window->resize(mainwindow_start_size(screen));
    window->fitIntoScreen(available);
    // Until it is shown the window system tells no frame: a title bar of the style's height is assumed.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window.get());
    QVERIFY(titleBar > 0);
    QCOMPARE(window->geometry(), available.adjusted(0, titleBar, 0, 0));
    // Shown, the offscreen platform tells a frame of its own: the window is fitted again, frame and all.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(!mainwindow_known_frame(window.get()).isNull());
    QTRY_COMPARE(window->frameGeometry(), available);
    QCOMPARE(window->minimumSize(), QSize(1024, 600).boundedTo(window->size()));
    const QSize least = window->minimumSizeHint();
    QVERIFY2(least.width() <= 1024 && least.height() <= 600,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
}

void TestWindowFit::keptSizeShrinksToTheScreen()
{
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel test"));
    const auto forgetName = qScopeGuard([] { QCoreApplication::setOrganizationName(QString()); });
    // Kept on a larger screen, restored on a 1366 × 768 one.
    window = std::make_unique<MainWindow>();
    window->resize(1800, 1000);
    window->close();

    window = std::make_unique<MainWindow>();
    window->resize(mainwindow_start_size(QRect(0, 0, 1366, 768)));
    window->restoreSettings();
    QCOMPARE(window->size(), QSize(1800, 1000));
    window->fitIntoScreen(QRect(0, 0, 1366, 768));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(window->frameGeometry(), QRect(0, 0, 1366, 768));
    QCOMPARE(window->minimumSize(), QSize(1024, 600));
}

void TestWindowFit::tabsShowEveryWidgetWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QSize>("size");
    for (const char *family : fontFamilies) {
        for (int tab = 0; tab < 5; ++tab) {
            // The form's size, and the least the window may be made.
            for (const QSize size : {QSize(1400, 800), QSize(1024, 600)}) {
                QTest::addRow("%s, tab %d, %dx%d", family, tab, size.width(), size.height())
                    << QString::fromLatin1(family) << tab << false << size;
                QTest::addRow("%s, tab %d, %dx%d, English", family, tab, size.width(), size.height())
                    << QString::fromLatin1(family) << tab << true << size;
            }
        }
    }
}

void TestWindowFit::tabsShowEveryWidgetWhole()
{
    QFETCH(QString, family);
    QFETCH(int, tab);
    QFETCH(bool, english);
    QFETCH(QSize, size);
    std::unique_ptr<EnglishTexts> englishTexts(english ? new EnglishTexts : nullptr);
    openWindow(family, 6, 4, size);
    QCOMPARE(window->size(), size);
    // The window shows the row's texts.
    QCOMPARE(child<QComboBox>("comboBox_DeviceType")->itemText(0) != QString::fromUtf8("1:IOBlock(单IO模块)"), english);
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(tab);
    QWidget *page = tabs->widget(tab);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(!shownWidgets(page).isEmpty());
    const QStringList faults = layoutFaults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

void TestWindowFit::generalTabShowsEveryRow_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("syncManagers");
    QTest::addColumn<int>("fmmus");
    for (const char *family : fontFamilies) {
        QTest::addRow("%s, 4 SMs, 3 FMMUs", family) << QString::fromLatin1(family) << 4 << 3;
        QTest::addRow("%s, 6 SMs, 4 FMMUs", family) << QString::fromLatin1(family) << 6 << 4;
        // The tables share the height by their rows: more sync managers than usual, few FMMUs.
        QTest::addRow("%s, 8 SMs, 2 FMMUs", family) << QString::fromLatin1(family) << 8 << 2;
    }
}

void TestWindowFit::generalTabShowsEveryRow()
{
    QFETCH(QString, family);
    QFETCH(int, syncManagers);
    QFETCH(int, fmmus);
    openWindow(family, syncManagers, fmmus);
    for (const char *name : {"SmView", "FmmuView"}) {
        auto *view = child<QTableView>(name);
        const int rows = view->model()->rowCount();
        QCOMPARE(rows, name[0] == 'S' ? syncManagers : fmmus);
        const int lineHeight = view->fontMetrics().height();
        const int bottom = view->rowViewportPosition(rows - 1) + view->rowHeight(rows - 1);
        QVERIFY2(bottom <= view->viewport()->height(), qPrintable(QStringLiteral("%1: rows end at %2, below %3")
                                                                      .arg(QLatin1String(name))
                                                                      .arg(bottom)
                                                                      .arg(view->viewport()->height())));
        // Rows as tall as the view needs to draw their text.
        QVERIFY2(view->rowHeight(0) >= neededRowHeight(view, 0), qPrintable(QStringLiteral("%1: row %2 for %3")
                                                                                .arg(QLatin1String(name))
                                                                                .arg(view->rowHeight(0))
                                                                                .arg(neededRowHeight(view, 0))));
        // A header one text line high: well short of two lines.
        const int header = view->horizontalHeader()->height();
        QVERIFY2(
            header >= lineHeight && header < lineHeight * 3 / 2,
            qPrintable(
                QStringLiteral("%1: header %2 for a line of %3").arg(QLatin1String(name)).arg(header).arg(lineHeight)));
    }
}

void TestWindowFit::rowsFollowTheFont()
{
    // A font given after the window is built, as the tests and the program's application font do, sizes the rows.
    openWindow(QString::fromLatin1(fontFamilies[0]));
    for (const char *name : {"SmView", "FmmuView"}) {
        auto *view = child<QTableView>(name);
        QFont large = view->font();
        large.setPointSize(24);
        view->setFont(large);
        QVERIFY2(view->rowHeight(0) >= neededRowHeight(view, 0), name);
    }
}

void TestWindowFit::moduleTabGivesHalfToCatalogueAndSlots_data()
{
    QTest::addColumn<QString>("family");
    for (const char *family : fontFamilies)
        QTest::newRow(family) << QString::fromLatin1(family);
}

void TestWindowFit::moduleTabGivesHalfToCatalogueAndSlots()
{
    QFETCH(QString, family);
    openWindow(family);
    auto *tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentIndex(3);
    QWidget *page = tabs->widget(3);
    for (QWidget *view : {static_cast<QWidget *>(child<QTreeWidget>("ModuleTree")),
                          static_cast<QWidget *>(child<QTableView>("ModuleView"))}) {
        QVERIFY2(
            2 * view->height() >= page->height(),
            qPrintable(QStringLiteral("%1: %2 of %3").arg(view->objectName()).arg(view->height()).arg(page->height())));
    }
}

void TestWindowFit::deviceTypeListShowsWholeTexts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("english");
    for (const char *family : fontFamilies) {
        QTest::addRow("%s", family) << QString::fromLatin1(family) << false;
        QTest::addRow("%s, English", family) << QString::fromLatin1(family) << true;
    }
}

void TestWindowFit::deviceTypeListShowsWholeTexts()
{
    QFETCH(QString, family);
    QFETCH(bool, english);
    std::unique_ptr<EnglishTexts> englishTexts(english ? new EnglishTexts : nullptr);
    openWindow(family);
    auto *types = child<QComboBox>("comboBox_DeviceType");
    types->showPopup();
    auto closePopup = qScopeGuard([types] { types->hidePopup(); });
    QAbstractItemView *list = types->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    for (int row = 0; row < types->count(); ++row) {
        const QString text = types->itemText(row);
        const int wanted = list->sizeHintForIndex(list->model()->index(row, 0)).width();
        QVERIFY2(wanted <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(wanted).arg(list->viewport()->width())));
    }
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
