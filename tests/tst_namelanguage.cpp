// The names of a device or module in several languages: every Name element is kept with its LcId by both trees,
// the last one stays the model's name, and the window's language picks the one it shows (derive/namelanguage.h).
#include "derive/namelanguage.h"
#include "esi/xmlparsing.h"

#include <QtTest>

using LocalNames = QVector<struct_LocalName>;
// The data columns store their values in QVariant, so addColumn<T>() and QFETCH need each of these
// types declared as a metatype; without the declaration the test does not compile.
Q_DECLARE_METATYPE(LocalNames)
Q_DECLARE_METATYPE(QLocale::Language)
Q_DECLARE_METATYPE(EsiTree)

namespace {

// "1033:Input|0:Plain" as names with their LcId.
LocalNames names(const char *list)
{
    LocalNames result;
    // Splitting an empty text would still give one item, so a row that needs no names at all
    // passes LocalNames{} instead of calling this.
    for (const QByteArray &item : QByteArray(list).split('|')) {
        // The first colon ends the number and later ones stay in the name: "1033:Input" has it at
        // 4, giving LcId 1033 and "Input".
        const int colon = item.indexOf(':');
        result.append({item.left(colon).toInt(), item.mid(colon + 1)});
    }
    return result;
}

} // namespace

class TestNameLanguage : public QObject
{
    Q_OBJECT
private slots:
    void languageOfLcid_data();
    void languageOfLcid();
    void nameForLanguage_data();
    void nameForLanguage();
    void readerKeepsEveryName_data();
    void readerKeepsEveryName();
};

void TestNameLanguage::languageOfLcid_data()
{
    QTest::addColumn<int>("lcid");
    QTest::addColumn<QLocale::Language>("language");
    // The low ten bits of an LcId are the language and the rest the region: 1033 is 0x409 and 2057
    // is 0x809, both with language 0x09.
    QTest::newRow("English, United States") << 1033 << QLocale::English;
    QTest::newRow("English, United Kingdom") << 2057 << QLocale::English;
    QTest::newRow("German") << 1031 << QLocale::German;
    QTest::newRow("German, Austria") << 3079 << QLocale::German;
    QTest::newRow("Chinese, simplified") << 2052 << QLocale::Chinese;
    QTest::newRow("Chinese, traditional") << 1028 << QLocale::Chinese;
    QTest::newRow("French") << 1036 << QLocale::French;
    QTest::newRow("Japanese") << 1041 << QLocale::Japanese;
    QTest::newRow("no LcId") << 0 << QLocale::AnyLanguage;
    // 1050 is 0x41A, and language 0x1A stands for more than one language, so the number is not
    // resolved to either.
    QTest::newRow("Serbian and Croatian share theirs") << 1050 << QLocale::AnyLanguage;
    QTest::newRow("unknown") << 0x3ff << QLocale::AnyLanguage;
    // Masked to ten bits, -1 would look like the 0x3ff of the row above; both have to end as no
    // language.
    QTest::newRow("negative") << -1 << QLocale::AnyLanguage;
}

void TestNameLanguage::languageOfLcid()
{
    QFETCH(int, lcid);
    QTEST(language_of_lcid(lcid), "language");
}

void TestNameLanguage::nameForLanguage_data()
{
    QTest::addColumn<LocalNames>("localNames");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QByteArray>("shown");
    // German stands last, so a row that expects "Input" shows that the choice goes by language and
    // not by position.
    const LocalNames three = names("1033:Input|0:Plain|2052:输入|1031:Eingang");
    QTest::newRow("German: the kept one") << three << QLocale::German << QByteArray("Eingang");
    QTest::newRow("English") << three << QLocale::English << QByteArray("Input");
    QTest::newRow("Chinese") << three << QLocale::Chinese << QByteArray("输入");
    QTest::newRow("French: none, so English") << three << QLocale::French << QByteArray("Input");
    QTest::newRow("C locale: English") << three << QLocale::C << QByteArray("Input");
    QTest::newRow("no English: the kept one")
        << names("1031:Eingang|2052:输入") << QLocale::French << QByteArray("kept");
    // LcId 0 counts as no language, so "Plain" is not taken for English and the fallback is
    // returned.
    QTest::newRow("no LcId at all: the kept one") << names("0:Plain|0:Other") << QLocale::English << QByteArray("kept");
    QTest::newRow("no names (an imported device)") << LocalNames{} << QLocale::German << QByteArray("kept");
    // 1033 and 2057 are both English; the later entry wins, as the last Name element does for the
    // model's name.
    QTest::newRow("the last of one language")
        << names("1033:First|2057:Second|1031:Eingang") << QLocale::English << QByteArray("Second");
    QTest::newRow("another Chinese") << names("1033:Input|1028:輸入") << QLocale::Chinese << QByteArray("輸入");
}

void TestNameLanguage::nameForLanguage()
{
    QFETCH(LocalNames, localNames);
    QFETCH(QLocale::Language, language);
    // The literal "kept" is the fallback argument, which makes a row that fell through
    // distinguishable from one that found a name.
    QTEST(name_for_language(localNames, "kept", language), "shown");
}

void TestNameLanguage::readerKeepsEveryName_data()
{
    QTest::addColumn<EsiTree>("tree");
    QTest::newRow("fast tree") << EsiTree::Fast;
    QTest::newRow("DOM") << EsiTree::Dom;
}

void TestNameLanguage::readerKeepsEveryName()
{
    QFETCH(EsiTree, tree);
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(QStringLiteral(OXL_TEST_DATA_DIR "/esi/local_names.xml"), files, tree);
    QCOMPARE(result.status, EsiLoadResult::Loaded);
    // Comparing the reported tree keeps a row from passing on the other reader's result.
    QCOMPARE(result.tree, tree);
    QCOMPARE(files.size(), 1);
    const str_EtherCatDevice &device = files.first().device.first();
    // Order counts as well as content, and the Name element without an LcId is stored with 0.
    QCOMPARE(device.vName, names("1033:EL9008 8Ch. Dig. Input 24V|0:EL9008|2052:EL9008 8通道数字量输入 24V|"
                                 "1031:EL9008 8K. Dig. Eingang 24V"));
    QCOMPARE(device.Name, QByteArray("EL9008 8K. Dig. Eingang 24V"));
    const str_module &module = files.first().vcommentmodule.first().vmodule.first();
    // A module's names follow the same rule as a device's: both are kept, and the last one becomes
    // Name.
    QCOMPARE(module.vName, names("1033:EM9001 Input module|1031:EM9001 Eingangsmodul"));
    QCOMPARE(module.Name, QByteArray("EM9001 Eingangsmodul"));
}

QTEST_GUILESS_MAIN(TestNameLanguage)
#include "tst_namelanguage.moc"
