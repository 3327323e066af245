// The texts in English: the choice of language (locale, --lang, the menu), the English the window and the core's
// warnings show once it is installed, and an English form for every Chinese text of the code; and a window that
// builds without a word on the console. The other tests install no translation and so check the program's own texts,
// whatever the machine's locale.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "derive/exportcheck.h"
#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "tests/gui/guisupport_translations.h"
#include "translations/language.h"
#include "ui/mainwindow.h"

namespace {

// Matches any Chinese character. Two tests below have a local variable of the same name that hides
// it; everyChineseTextHasEnglish uses this one.
const QRegularExpression &chinese = gui::chineseCharacters();

// Turns plain literals into the list type that the argument rows compare against. fromLatin1 is
// enough because the arguments are ASCII.
QStringList words(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// A device with nothing set but its name. The warnings quote that name, which is why the expected
// texts below contain EL9999.
str_EtherCatDevice namedDevice(const char *name)
{
    str_EtherCatDevice device;
    device.Name = name;
    return device;
}

// A device that oversteps exactly the controller limit named.
str_EtherCatDevice deviceOverLimit(const QString &limit)
{
    str_EtherCatDevice device = namedDevice("EL9999");
    // Five is one more than the four sync managers the warning text names, so the device is just
    // over the limit.
    if (limit == QLatin1String("sync managers"))
        device.vSM.resize(5);
    // The device and its single slot agree on 1 and 0x10 by default. Only the limit named makes
    // the slot differ, for example 2 against 1, so a row cannot raise the warning of the other
    // increment as well.
    device.Slots.Attributes.SlotPdoIncrement = 1;
    device.Slots.Attributes.SlotIndexIncrement = 0x10;
    str_Slot slot;
    slot.Attributes.SlotPdoIncrement = limit == QLatin1String("slot pdo increment") ? 2 : 1;
    slot.Attributes.SlotIndexIncrement = limit == QLatin1String("slot index increment") ? 0x20 : 0x10;
    device.Slots.vslot = {slot};
    // 255 commands, one above the 254 in the expected text.
    if (limit == QLatin1String("startup commands"))
        device.Mailbox.COE.InitCmd.vinitcmd.resize(255);
    return device;
}

} // namespace

// Qt Test runs initTestCase once before the tests and cleanup after every test function and data
// row. English is therefore installed for the whole run, while each row builds its own dialogs and
// window. A function ending in _data supplies the rows for the function of the same name.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void firstStartFollowsTheLocale_data();
    void firstStartFollowsTheLocale();
    void languageOption_data();
    void languageOption();

    void englishTexts_data();
    void englishTexts();
    void everyChineseTextHasEnglish();
    void languageMenuKeepsTheChoice();
    void windowBuildsWithoutWarnings();

private:
    // Declared before the window, so that destruction in reverse order also takes the window down
    // first, as cleanup does.
    std::unique_ptr<FakeDialogs> dialogs;
    std::unique_ptr<MainWindow> window;
    // Receives the settings the tests write and is deleted together with the test object at the
    // end of the run.
    QTemporaryDir settingsDir;
};

void TestLanguage::initTestCase()
{
    // Has to come before any window is built, as the tests compare the texts a window has from its
    // construction on.
    ui_language_apply(UiLanguage::English);
    // A default-constructed QLocale is the application's default locale, so this checks that
    // applying the language changed that too.
    QCOMPARE(QLocale().language(), QLocale::English);
    QVERIFY(settingsDir.isValid());
    // Where native settings are files, this moves the user's settings into the temporary folder.
    // It affects only QSettings objects created afterwards, so it stands before all tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
}

void TestLanguage::cleanup()
{
    // The window goes first, so that it never outlives the fake dialogs it was built with.
    window.reset();
    dialogs.reset();
    gui::resetModel();
    // Takes back the name languageMenuKeepsTheChoice sets, also when that test stops at a failed
    // check, so the next test does not inherit it.
    QCoreApplication::setOrganizationName(QString());
}

void TestLanguage::firstStartFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("chinese");
    // All three Chinese locales, mainland, Taiwan and Hong Kong, expect the same choice; the
    // program does not tell them apart here.
    QTest::newRow("zh_CN") << "zh_CN" << true;
    QTest::newRow("zh_TW") << "zh_TW" << true;
    QTest::newRow("zh_HK") << "zh_HK" << true;
    QTest::newRow("en_US") << "en_US" << false;
    QTest::newRow("de_DE") << "de_DE" << false;
    // Japanese shares characters with Chinese but must not select it.
    QTest::newRow("ja_JP") << "ja_JP" << false;
    QTest::newRow("C") << "C" << false;
}

void TestLanguage::firstStartFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(bool, chinese);
    // Only Chinese or not Chinese is checked, so a locale such as de_DE passes with any other
    // language.
    QCOMPARE(ui_language_for_locale(QLocale(locale)) == UiLanguage::Chinese, chinese);
}

void TestLanguage::languageOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("left");
    // The results travel as int, which a test column and a failure message can handle without the
    // enum being declared to Qt's meta-type system.
    const int absent = int(LanguageOption::Absent), taken = int(LanguageOption::Taken),
              invalid = int(LanguageOption::Invalid);
    // What remains in the three invalid rows: the option, and its value if it has one, are removed
    // even when they are refused, so that they are not taken for file names.
    const QStringList files = words({"a.xml"});
    QTest::newRow("none") << words({"check", "a.xml"}) << absent << "" << words({"check", "a.xml"});
    QTest::newRow("before the command") << words({"--lang", "en", "check"}) << taken << "en" << words({"check"});
    QTest::newRow("among the files") << words({"a.xml", "--lang=zh", "b.xml"}) << taken << "zh"
                                     << words({"a.xml", "b.xml"});
    // Both options are removed though only the second has effect, hence the empty remainder.
    QTest::newRow("the last counts") << words({"--lang", "zh", "--lang=en"}) << taken << "en" << QStringList();
    QTest::newRow("unknown language") << words({"--lang", "fr", "a.xml"}) << invalid << "" << files;
    QTest::newRow("empty") << words({"--lang=", "a.xml"}) << invalid << "" << files;
    QTest::newRow("without a value") << words({"a.xml", "--lang"}) << invalid << "" << files;
    // A double dash ends the options. What follows stays untouched, and the dash itself stays in
    // the list too.
    QTest::newRow("after --") << words({"--", "--lang", "en"}) << absent << "" << words({"--", "--lang", "en"});
}

void TestLanguage::languageOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, result);
    QFETCH(QString, language);
    QFETCH(QStringList, left);
    // Starts as Chinese, so the rows that expect en show that the call wrote its result.
    UiLanguage chosen = UiLanguage::Chinese;
    QCOMPARE(int(take_language_option(arguments, &chosen)), result);
    // The language column is meaningful only when an option was taken; the other rows leave it
    // blank.
    if (result == int(LanguageOption::Taken))
        QCOMPARE(ui_language_code(chosen), language);
    // The call edits the list in place, so this compares what it left behind, in every row.
    QCOMPARE(arguments, left);
}

// Where the text is: "menu" an entry of the File menu by object name, "type" an entry of the device-type box,
// "limit" the controller warning of a device over that limit (the window's box and oxltool's line), "box" a
// warning of the General tab.
void TestLanguage::englishTexts_data()
{
    // The meaning of the second column depends on the first: an object name, a list index, a
    // limit, a case name or a file path.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("english");
    QTest::newRow("Open xml(打开ESI)") << "menu"
                                       << "actionimport"
                                       << "Open xml (ESI)";
    QTest::newRow("Export oxl(导出oxl)") << "menu"
                                         << "actionexport"
                                         << "Export oxl";
    QTest::newRow("ImPort oxl(导入oxl)") << "menu"
                                         << "actionInPort_oxl"
                                         << "Import oxl";
    QTest::newRow("About(关于)") << "menu"
                                 << "actionAbout"
                                 << "About";
    QTest::newRow("Exit(退出)") << "menu"
                                << "actionExit"
                                << "Exit";
    QTest::newRow("Language(语言)") << "menu"
                                    << "menuLanguage"
                                    << "Language";
    // The index counts from 0 while the types count from 1, so type 1 is entry 0 and type 6 is
    // entry 5.
    QTest::newRow("type 1") << "type"
                            << "0"
                            << "1:IOBlock (single IO module)";
    QTest::newRow("type 2") << "type"
                            << "1"
                            << "2:SingleDriver (single drive)";
    QTest::newRow("type 3") << "type"
                            << "2"
                            << "3:MultiDriver (several drives)";
    QTest::newRow("type 4") << "type"
                            << "3"
                            << "4:Coupler that detects its modules at power-up (has object F050), no preset needed";
    QTest::newRow("type 5") << "type"
                            << "4"
                            << "5:Special device: modules inserted by hand form one device with the coupler";
    QTest::newRow("type 6")
        << "type"
        << "5"
        << "6:Coupler that cannot detect its modules (no object F050): preset them by inserting them by hand";
    QTest::newRow("sync managers") << "limit"
                                   << "sync managers"
                                   << "A device has more than 4 sync managers, which the controller does not support. "
                                      "Proceed with care: EL9999:\n";
    QTest::newRow("slot pdo increment") << "limit"
                                        << "slot pdo increment"
                                        << "The slots of a device differ in SlotPdoIncrement, which the controller "
                                           "does not support. Proceed with care: EL9999:\n";
    QTest::newRow("slot index increment") << "limit"
                                          << "slot index increment"
                                          << "The slots of a device differ in SlotIndexIncrement, which the "
                                             "controller does not support. Proceed with care: EL9999:\n";
    QTest::newRow("startup commands")
        << "limit"
        << "startup commands"
        << "The device has more than 254 startup commands. The firmware must be newer than 20240929: EL9999:\n";
    QTest::newRow("F030") << "box"
                          << "F030"
                          << "xml parser|The device supports writing F030: device type 4 is recommended. Proceed "
                             "with care: EL9999:\n";
    QTest::newRow("DC choice") << "box"
                               << "DC"
                               << "xml parser|Outside the DC choices: EL9999:\n";
    // The window's questions and failure boxes, %1 the file's path.
    QTest::newRow("overwrite question") << "export"
                                        << "again.oxl"
                                        << "xml parser|The file already exists.\nYes overwrites it, No appends to it.";
    // The folder named missing is never created in the temporary directory, so opening the file
    // fails in both exports.
    QTest::newRow("write failure") << "export"
                                   << "missing/out.oxl"
                                   << "xml parser|File write failure %1:\n Unknown ecoding error.\nNo such file or "
                                      "directory";
    QTest::newRow("refused overwrite") << "export"
                                       << "a.xml"
                                       << "xml parser|File write failure %1:\na.xml is an ESI file, not an OXL file\n";
    // Line and column are positions inside the test data file, so an edit to that file can change
    // this expected text.
    QTest::newRow("load error") << "load"
                                << "gui/malformed.xml"
                                << "xml parser|XML Field format error, line:5, column:10:\ntag mismatch";
}

void TestLanguage::englishTexts()
{
    QFETCH(QString, where);
    QFETCH(QString, what);
    QFETCH(QString, english);
    // The limit rows call the core directly and return before a window or dialog is built.
    if (where == QLatin1String("limit")) {
        // The lambda is called on the spot to fill one file with one device; the pair of zeros
        // picks that device.
        const QVector<ExportWarning> warnings = export_check_devices({[&] {
                                                                         str_FilenameDevice file;
                                                                         file.device = {deviceOverLimit(what)};
                                                                         return file;
                                                                     }()},
                                                                     {{0, 0}});
        // Checked first because a failed QCOMPARE leaves the function, so first() is never called
        // on an empty list.
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first().text, english);
        return;
    }
    // The dialogs must exist before the window, so that no box from the window reaches a real
    // dialog.
    dialogs = std::make_unique<FakeDialogs>();
    window = std::make_unique<MainWindow>();
    if (where == QLatin1String("export")) {
        // Exported twice: the second export meets the file the first wrote, or the folder that is missing. An ESI
        // file in the output's place is met by one export, whose overwrite (Yes) is refused after the question.
        QTemporaryDir dir;
        const QString path = dir.filePath(what);
        // Only the row with a.xml needs an ESI file in place before the export.
        const bool ontoEsi = what.endsWith(QLatin1String(".xml"));
        if (ontoEsi)
            QVERIFY(QFile::copy(gui::testData(QStringLiteral("cli/tiny.xml")), path));
        str_FilenameDevice file;
        file.device = {namedDevice("EL9999")};
        loadAndSelect(*window, file);
        // With an ESI file the loop starts at 1 and runs once; otherwise it starts at 0 and runs
        // twice.
        for (int run = ontoEsi ? 1 : 0; run < 2; ++run) {
            // Clearing comes before the answers are queued, and leaves only the boxes of the last
            // export for the comparison.
            dialogs->clear();
            dialogs->saveAnswers << path;
            if (ontoEsi)
                dialogs->questionAnswers << QMessageBox::Yes;
            window->findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
        }
        // Leaves out the first box, and for the ESI file the question after it as well, so exactly
        // one box must remain. The path is converted because the window shows it with the
        // separators of the platform. The overwrite text has no place marker and arg leaves it as
        // it is.
        QCOMPARE(boxes(*dialogs).mid(ontoEsi ? 2 : 1), QStringList{english.arg(QDir::toNativeSeparators(path))});
    } else if (where == QLatin1String("load")) {
        window->openDroppedFiles({gui::testData(what)});
        QCOMPARE(boxes(*dialogs), QStringList{english});
    } else if (where == QLatin1String("menu")) {
        // The language entry is a submenu and the others are actions. The search for a menu gives
        // null for an action's name, and the else branch then looks for the action.
        if (auto *menu = window->findChild<QMenu *>(what))
            QCOMPARE(menu->title(), english);
        else
            QCOMPARE(window->findChild<QAction *>(what)->text(), english);
    } else if (where == QLatin1String("type")) {
        QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"))->itemText(what.toInt()),
                 english);
    } else {
        str_FilenameDevice file;
        str_EtherCatDevice device = namedDevice("EL9999");
        device.Slots.Attributes.DownloadModuleIdentList = true; // writes F030
        device.vopmode.resize(1);                               // one operation mode
        file.device = {device};
        // The device is chosen with the mouse, which needs the tree laid out: on Windows only a shown window is.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        loadAndSelect(*window, file);
        // Drops whatever loading and selecting the device reported, so that only the change made
        // next is compared.
        dialogs->clear();
        if (what == QLatin1String("F030")) {
            // Index 5 is type 6, not the type 4 (index 3) that the warning recommends.
            window->findChild<QComboBox *>(QStringLiteral("comboBox_DeviceType"))->setCurrentIndex(5);
        } else {
            auto *modes = window->findChild<QComboBox *>(QStringLiteral("comboBox_Dc"));
            modes->addItem(QStringLiteral("stale"), 3); // a mode the device does not have
            // The added entry is the last one, so its index is one less than the count.
            modes->setCurrentIndex(modes->count() - 1);
        }
        QCOMPARE(boxes(*dialogs), QStringList{english});
    }
}

// The translation file holds an English form of every text with Chinese in the code as it stands now: the source
// texts lupdate finds today, each with a finished translation that has no Chinese left.
void TestLanguage::everyChineseTextHasEnglish()
{
    // Skips instead of failing, since without lupdate the current source texts cannot be
    // collected.
    if (!gui::lupdateRunsHere(QStringLiteral(OXL_LUPDATE)))
        QSKIP("lupdate of the build machine does not run on this system");
    gui::TranslationTable found;
    // The folders arrive from the build as one string separated by bars.
    QVERIFY(gui::sourceTextsNow(QStringLiteral(OXL_LUPDATE),
                                QStringLiteral(OXL_TRANSLATED_DIRS).split(QLatin1Char('|')), &found));
    const auto kept = gui::readTranslations(QStringLiteral(OXL_TS_FILE));
    int chineseTexts = 0;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        // The second part of the key is the source text. Texts without Chinese need no translation
        // and are passed over.
        if (!it.key().second.contains(chinese))
            continue;
        ++chineseTexts;
        // A key that is not in the file gives an empty string, so a missing entry fails the same
        // check as an empty one.
        const QString english = kept.value(it.key());
        QVERIFY2(!english.isEmpty(), qPrintable(it.key().first + QLatin1String(": no English for ") + it.key().second));
        QVERIFY2(!english.contains(chinese), qPrintable(english));
    }
    // Without this, an empty result from lupdate would pass, as the loop would have checked
    // nothing.
    QVERIFY(chineseTexts > 0);
}

void TestLanguage::languageMenuKeepsTheChoice()
{
    QCoreApplication::setOrganizationName(QStringLiteral("OstrelLanguageTest")); // a program that keeps settings
    // Left without a value; it is read only after the call below has returned true.
    UiLanguage kept;
    // Nothing is stored yet, so a first start can tell that no choice was made.
    QVERIFY(!mainwindow_kept_language(&kept));
    window = std::make_unique<MainWindow>();
    auto *chinese = window->findChild<QAction *>(QStringLiteral("actionLanguageChinese"));
    auto *english = window->findChild<QAction *>(QStringLiteral("actionLanguageEnglish"));
    QVERIFY(english->isChecked()); // the window's language
    QVERIFY(!chinese->isChecked());
    // Triggering the action does what a click in the menu does, and the check mark must move from
    // one entry to the other.
    chinese->trigger();
    QVERIFY(chinese->isChecked() && !english->isChecked());
    QVERIFY(mainwindow_kept_language(&kept));
    QCOMPARE(kept, UiLanguage::Chinese);
    // The message is still in English: the choice is stored at once, but the running program keeps
    // its language.
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("The language changes at the next start"));
    // Choosing again shows that a later choice replaces the one already stored.
    english->trigger();
    QVERIFY(mainwindow_kept_language(&kept));
    QCOMPARE(kept, UiLanguage::English);
}

namespace {
// A Qt message handler is a plain function and cannot capture variables, so it reaches the test's
// list through this pointer. It must point to a list as long as the handler is installed.
QStringList *capturedMessages = nullptr;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages->append(message);
}
} // namespace

// Building the window connects every handler without a word on the console.
void TestLanguage::windowBuildsWithoutWarnings()
{
    QStringList messages;
    capturedMessages = &messages;
    // Installed only around the construction, after the pointer is set. Anything Qt prints
    // meanwhile, such as a failed signal connection, lands in the list.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    window = std::make_unique<MainWindow>();
    // The previous handler returns before the comparison, so the test's own output is not captured
    // and nothing writes to the list once it is gone.
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;
    // Comparing the lists rather than their sizes lets a failure show the text of the message.
    QCOMPARE(messages, QStringList());
}

// Supplies main, which creates the application object the windows need before the tests start. The
// moc include after it is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
