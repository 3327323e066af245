// The Chinese window speaks one language: Qt's own texts (the message box's buttons, the file dialog) come from Qt's
// Chinese translation, the texts the program added in English from its Chinese translation file, and the program's
// own texts stay as written (English, Chinese or both). The translation file holds a form of every English text
// lupdate finds in the code today.
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "tests/gui/guisupport.h"
#include "tests/gui/guisupport_tabs.h"
#include "tests/gui/guisupport_translations.h"
#include "translations/language.h"
#include "ui/mainwindow.h"

namespace {

const QRegularExpression &chinese = gui::chineseCharacters();

QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        texts << button->text();
    return texts;
}

} // namespace

class TestChineseTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void messageBoxButtonsAreChinese();
    void fileDialogIsChinese();
    void exportWarningsCountInChinese();
    void saveReasonsInChinese_data();
    void saveReasonsInChinese();
    void ownTextsStayAsWritten();
    void everyEnglishTextHasChinese();
};

void TestChineseTexts::initTestCase()
{
    const QString qtChinese =
        QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    QVERIFY2(QFile::exists(qtChinese), qPrintable(qtChinese + QStringLiteral(" is missing (qttranslations5-l10n)")));
    ui_language_apply(UiLanguage::Chinese);
}

void TestChineseTexts::messageBoxButtonsAreChinese()
{
    // The export's box of several warnings: its OK button and the button that opens the details.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("xml parser"), QStringLiteral("text"), QMessageBox::Ok);
    box.setDetailedText(QStringLiteral("details"));
    box.show();
    const QStringList texts = buttonTexts(&box);
    QCOMPARE(texts.size(), 2);
    for (const QString &text : texts)
        QVERIFY2(text.contains(chinese) && !text.contains(QLatin1String("Details")), qPrintable(text));
}

void TestChineseTexts::fileDialogIsChinese()
{
    // Qt's own dialog, as the window shows it where the desktop has none of its own.
    QFileDialog dialog(nullptr, QStringLiteral("文件对话框！"), QDir::tempPath(), QStringLiteral("XML文件(*xml)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.show();
    QStringList labels;
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            labels << label->text();
    }
    QVERIFY(!labels.isEmpty());
    for (const QString &text : labels + buttonTexts(&dialog)) {
        if (!text.isEmpty())
            QVERIFY2(text.contains(chinese), qPrintable(text));
    }
    dialog.close();
}

void TestChineseTexts::exportWarningsCountInChinese()
{
    FakeDialogs dialogs;
    MainWindow window;
    struct_FilenameDevice file;
    file.xmlfilepath = "/esi/Limits.xml";
    for (const char *name : {"Device A", "Device B"}) {
        str_EtherCatDevice device;
        device.Name = name;
        device.vSM.resize(5); // one more sync manager than the controller takes
        file.device.append(device);
    }
    g_xmlfiledevices = {file};
    window.DeviceDisplayUpdate();
    window.findChild<QAction *>(QStringLiteral("actionexport"))->trigger(); // the save dialog is then cancelled
    QVERIFY(!dialogs.shown.isEmpty());
    const QString tooManySms = QStringLiteral("存在设备sm通道大于4个，控制器不支持sm 大于4个以上。请谨慎操作 %1:\n");
    QCOMPARE(dialogs.shown.first().text, tooManySms.arg(QLatin1String("Device A")) + QStringLiteral("另有 1 条警告"));
    gui::resetModel();
}

void TestChineseTexts::saveReasonsInChinese_data()
{
    QTest::addColumn<QString>("name"); // the file chosen in the save dialog, in a fresh folder
    QTest::addColumn<bool>("esi");     // an ESI file is there, and the overwrite is answered Yes
    QTest::addColumn<QString>("box");  // the failure box, %1 the file's path
    // The core's reason after the window's added line.
    QTest::newRow("overwrite onto an ESI file")
        << QStringLiteral("a.xml") << true
        << QStringLiteral("xml parser|文件写入失败 %1:\na.xml 是 ESI 文件，不是 OXL 文件\n");
    // The system's reason under the box's own line.
    QTest::newRow("missing folder") << QStringLiteral("missing/out.oxl") << false
                                    << QStringLiteral("xml parser|File write failure %1:\n Unknown ecoding error.\n"
                                                      "没有那个文件或目录");
}

void TestChineseTexts::saveReasonsInChinese()
{
    QFETCH(QString, name);
    QFETCH(bool, esi);
    QFETCH(QString, box);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (esi)
        QVERIFY(QFile::copy(gui::testData(QStringLiteral("cli/tiny.xml")), path));
    FakeDialogs dialogs;
    MainWindow window;
    str_FilenameDevice file;
    file.device = {str_EtherCatDevice()};
    file.device[0].Name = "EL9999";
    loadAndSelect(window, file);
    dialogs.clear();
    dialogs.saveAnswers << path;
    if (esi)
        dialogs.questionAnswers << QMessageBox::Yes;
    window.findChild<QAction *>(QStringLiteral("actionexport"))->trigger();
    QVERIFY(!dialogs.shown.isEmpty());
    QCOMPARE(boxes(dialogs).last(), box.arg(QDir::toNativeSeparators(path)));
    gui::resetModel();
}

void TestChineseTexts::ownTextsStayAsWritten()
{
    FakeDialogs dialogs;
    MainWindow window;
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("actionimport"))->text(), QStringLiteral("Open xml(打开ESI)"));
    QCOMPARE(window.findChild<QTreeWidget *>(QStringLiteral("DeviceTree"))->headerItem()->text(0),
             QStringLiteral("File/Device"));
    QCOMPARE(window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->tabText(0), QStringLiteral("General"));
}

// lupdate over the code as it stands: every source text without Chinese has a finished form in the Chinese file
// (its Chinese, or the text itself where the program's own English stays). A text added in English without one
// fails here.
void TestChineseTexts::everyEnglishTextHasChinese()
{
    if (!gui::lupdateRunsHere(QStringLiteral(OXL_LUPDATE)))
        QSKIP("lupdate of the build machine does not run on this system");
    gui::TranslationTable found;
    QVERIFY(gui::sourceTextsNow(QStringLiteral(OXL_LUPDATE),
                                QStringLiteral(OXL_TRANSLATED_DIRS).split(QLatin1Char('|')), &found));
    const auto kept = gui::readTranslations(QStringLiteral(OXL_TS_FILE_ZH));
    QStringList missing;
    int englishTexts = 0;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it.key().second.contains(chinese))
            continue;
        ++englishTexts;
        if (kept.value(it.key()).isEmpty())
            missing << it.key().first + QLatin1String(": ") + it.key().second;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no Chinese form for:\n") + missing.join(QLatin1Char('\n'))));
    QVERIFY(englishTexts > 0);
}

QTEST_MAIN(TestChineseTexts)
#include "tst_chinesetexts.moc"
