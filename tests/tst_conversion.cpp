// The value conversions: number, flag and token texts with Qt's number rules, and the hex texts the views show.
#include "esi/xmlcharconversion.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <iterator>
#include <type_traits>

// Pins the text conversions: numbers, flags, tokens and data bytes from text, and token and hex
// texts from values. Most tests are table-driven: the function ending in _data fills the rows and
// its namesake runs once per row. The last test instead generates texts from a fixed seed and
// compares the conversions with a plain restatement of the rules in the unnamed namespace, so a
// changed rule has to be changed in the rows and in that restatement. Unreadable text yields 0,
// false or UnknownType, which for numbers and flags a caller cannot tell from a real zero or
// false.
class TestConversion : public QObject
{
    Q_OBJECT
private slots:
    void unsignedNumber_data();
    void unsignedNumber();
    void signedNumber_data();
    void signedNumber();
    void dataBytes_data();
    void dataBytes();
    void boolean_data();
    void boolean();
    void tokenFromText_data();
    void tokenFromText();
    void tokenText_data();
    void tokenText();
    void hexText_data();
    void hexText();
    void zeroTerminatedForms();
    void fastPathsFollowTheGeneralRules();
};

// A text is read as hexadecimal when it holds #x, 0x, DT or a letter from A to F in either case,
// otherwise as decimal. The markers are cut out before Qt converts the rest, and what Qt refuses
// gives 0.
void TestConversion::unsignedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::newRow("#x prefix") << "#x1600" << 0x1600u;
    QTest::newRow("0x prefix") << "0x1600" << 0x1600u;
    QTest::newRow("upper-case prefix") << "#X1a00" << 0x1A00u;
    QTest::newRow("data-type name") << "DT1018" << 0x1018u;
    QTest::newRow("hex letters only") << "1A" << 26u;
    QTest::newRow("lower-case hex letters") << "a1" << 0xA1u;
    QTest::newRow("decimal") << "4096" << 4096u;
    QTest::newRow("true") << "true" << 1u;
    // The word is searched for anywhere in the text and before the number rules; its E would
    // otherwise mark the text as hexadecimal and the conversion would fail with 0.
    QTest::newRow("true inside") << "isTrue" << 1u;
    QTest::newRow("false") << "False" << 0u;
    QTest::newRow("minus sign") << "-5" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("prefix alone") << "0x" << 0u;
    QTest::newRow("above 32 bits") << "4294967296" << 0u;
    QTest::newRow("hex above 32 bits") << "#x100000000" << 0u;
    QTest::newRow("largest hex") << "FFFFFFFF" << 4294967295u;
    QTest::newRow("largest decimal") << "4294967295" << 4294967295u;
    QTest::newRow("white space around") << " 12 \n" << 12u;
    QTest::newRow("plus sign") << "+7" << 7u;
    QTest::newRow("white space inside") << "1 2" << 0u;
    QTest::newRow("decimal point") << "1.5" << 0u;
    // Read as 0x1E3 = 483, not as the decimal 1000 of the exponent form.
    QTest::newRow("E makes it hexadecimal") << "1E3" << 0x1E3u;
    QTest::newRow("word with a hex letter") << "yes" << 0u;
    // Each marker is cut once. Here "#X10" is left, which is no number, while in the next row the
    // single #X and the single 0X both go and 10 remains.
    QTest::newRow("only the first #x goes") << "#x#x10" << 0u;
    QTest::newRow("#x, then 0x") << "#x0x10" << 16u;
    QTest::newRow("#x goes before 0x") << "0x#x10" << 16u;
    // A marker is cut wherever it stands, so the parts around it join: 1 and 0 become "10",
    // hexadecimal 16.
    QTest::newRow("DT inside") << "#x1DT0" << 16u;
    QTest::newRow("blank before the prefix") << " #x10" << 16u;
    // U+FB00 upper-cases to the two letters FF, so the search and the conversion must run on the
    // upper-cased text.
    QTest::newRow("ligature upper-cases to FF") << QString(QChar(0xFB00)) << 255u;
    // Nine decimal digits fit into 32 bits whatever they are, ten may not; this row and the next
    // stand on both sides of that step.
    QTest::newRow("nine digits") << "999999999" << 999999999u;
    QTest::newRow("ten digits") << "1234567890" << 1234567890u;
    QTest::newRow("eight hex digits") << "#x12345678" << 0x12345678u;
    // The low 32 bits would be 0x23456789, so 0 shows that overflow is refused and not cut off;
    // the 2^32 rows above could not tell the two apart.
    QTest::newRow("nine hex digits") << "#x123456789" << 0u;
    // The limit is on the value, not on the digit count: ten digits are accepted because they come
    // to 16.
    QTest::newRow("leading zeros beyond eight digits") << "0X0000000010" << 16u;
}

void TestConversion::unsignedNumber()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(xmlGetuintString(text), value);
}

void TestConversion::signedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("negative with blanks") << " -3 " << -3;
    QTest::newRow("plus sign") << "+12" << 12;
    // Not reinterpreted as -1: a hexadecimal text beyond 0x7FFFFFFF is out of range for the signed
    // form and gives 0.
    QTest::newRow("hex above signed range") << "FFFFFFFF" << 0;
    QTest::newRow("largest hex") << "#x7FFFFFFF" << INT_MAX;
    QTest::newRow("hex just above") << "#x80000000" << 0;
    QTest::newRow("decimal above") << "2147483648" << 0;
    QTest::newRow("smallest") << "-2147483648" << INT_MIN;
    QTest::newRow("true") << "TRUE" << 1;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("data-type name") << "DT0800" << 0x800;
    QTest::newRow("largest with hex letters") << "7FFFFFFF" << INT_MAX;
    QTest::newRow("#x above signed range") << "#xFFFFFFFF" << 0;
    QTest::newRow("nine digits") << "999999999" << 999999999;
}

void TestConversion::signedNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(xmlGetIntString(text), value);
}

// Without #x the text is a row of bytes, lowest byte first: pairs are taken from the end, so
// "01020304" becomes 04030201. With #x the digits are read in the order given.
void TestConversion::dataBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::newRow("one byte first") << "0100" << 1u;
    QTest::newRow("four bytes") << "01020304" << 0x04030201u;
    QTest::newRow("lower case") << "0a0b" << 0x0B0Au;
    QTest::newRow("ten") << "0a00" << 10u;
    // Pairing from the end of "12345" gives 45 and 23, and the lone 1 has no partner.
    QTest::newRow("odd length drops the first digit") << "12345" << 0x4523u;
    QTest::newRow("three digits") << "123" << 0x23u;
    QTest::newRow("one digit") << "1" << 0u;
    QTest::newRow("#x is taken as it stands") << "#x0100" << 0x100u;
    // The pairs swap to "100X", which is no hexadecimal number.
    QTest::newRow("0x is not removed") << "0x10" << 0u;
    QTest::newRow("largest") << "ffffffff" << 0xFFFFFFFFu;
    // The swapped value would be just 0x3FE, yet more than eight hexadecimal digits are refused
    // even when the surplus ones are zero.
    QTest::newRow("eight bytes with zero high bytes") << "FE03000000000000" << 0u;
    QTest::newRow("five bytes with zero high byte") << "0100000000" << 0u;
    QTest::newRow("#x with more than eight digits") << "#x0000000001" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("illegal character") << "zz00" << 0u;
    QTest::newRow("upper-case #X") << "#X0a00" << 0xA00u;
    QTest::newRow("odd length drops any first character") << "z0100" << 1u;
    QTest::newRow("three bytes") << "0a0b0c" << 0x0C0B0Au;
}

void TestConversion::dataBytes()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(xmlGetuintStringBigEnd(text), value);
}

void TestConversion::boolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("true") << "true" << true;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("5") << "5" << true;
    QTest::newRow("blanks around a number") << " 1 " << true;
    QTest::newRow("false") << "false" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("yes") << "yes" << false;
    // The word must match the whole text, so the blank spoils it, while Qt's number conversion
    // ignores blanks around "1".
    QTest::newRow("true with a blank") << "true " << false;
    QTest::newRow("hex is no number here") << "#x1" << false;
    QTest::newRow("hex letters are no decimal") << "1A" << false;
    QTest::newRow("leading zeros") << "007" << true;
}

void TestConversion::boolean()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(xmlGetboolean(text), value);
}

void TestConversion::tokenFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    // Texts and values pair by position and need equal lengths. Value 3 is missing, because IP_PS
    // has a text but is not recognised from one.
    const char *const texts[] = {"IP", "PS", "PI", "SP", "SO", "SI", "OS", "OP", "OI", "IB",   "BI",
                                 "m",  "o",  "c",  "ro", "rw", "wo", "t",  "r",  "tr", "NONE", "EQ"};
    const uint values[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (int i = 0; i < int(sizeof values / sizeof values[0]); ++i)
        QTest::newRow(texts[i]) << QString::fromLatin1(texts[i]) << values[i];
    QTest::newRow("lower-case transition") << "ps" << uint(PS);
    QTest::newRow("upper-case access") << "RW" << uint(rw);
    QTest::newRow("mixed case") << "Eq" << uint(EQ);
    QTest::newRow("combined transitions") << "IP_PS" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("unknown") << "PSO" << 0u;
    QTest::newRow("blank around") << " PS" << 0u;
}

void TestConversion::tokenFromText()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QCOMPARE(uint(xmlGetEnumNmtoken(text)), value);
}

void TestConversion::tokenText_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << 0u << "";
    QTest::newRow("IP") << 1u << "IP";
    QTest::newRow("IP_PS") << 3u << "IP_PS";
    QTest::newRow("BI") << 12u << "BI";
    QTest::newRow("m") << 13u << "m";
    QTest::newRow("rw") << 17u << "rw";
    QTest::newRow("tr") << 21u << "tr";
    QTest::newRow("NONE") << 22u << "NONE";
    QTest::newRow("EQ") << 23u << "EQ";
    QTest::newRow("beyond the table") << 24u << "";
    QTest::newRow("far beyond") << 0xFFFFFFFFu << "";
}

void TestConversion::tokenText()
{
    QFETCH(uint, value);
    QFETCH(QString, text);
    QCOMPARE(xmlGetStringEnumNmtoken(NMTOKEN(value)), text);
}

void TestConversion::hexText_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("text");
    // Zero is padded to two digits; other small values are not, as 5 shows with "0x5".
    QTest::newRow("zero") << 0u << "0x00";
    QTest::newRow("index") << 0x1A00u << "0x1a00";
    QTest::newRow("255") << 255u << "0xff";
    QTest::newRow("5") << 5u << "0x5";
    QTest::newRow("largest") << 0xFFFFFFFFu << "0xffffffff";
}

void TestConversion::hexText()
{
    QFETCH(uint, value);
    QFETCH(QString, text);
    QCOMPARE(xmlGetStringuint(value), text);
}

// The pointer forms take a zero-terminated UTF-16 string as a QString holds it; a null pointer reads as empty.
void TestConversion::zeroTerminatedForms()
{
    // The text stays in a named variable so that the pointer from data() remains valid during the
    // call.
    QString hex = QStringLiteral("#x1c12");
    QCOMPARE(xmlGetuintString(hex.data()), 0x1C12u);
    QString negative = QStringLiteral("-7");
    QCOMPARE(xmlGetIntString(negative.data()), -7);
    QString data = QStringLiteral("0a00");
    QCOMPARE(xmlGetuintStringBigEnd(data.data()), 10u);
    QString flag = QStringLiteral("TRUE");
    QVERIFY(xmlGetboolean(flag.data()));
    QString token = QStringLiteral("so");
    QCOMPARE(xmlGetEnumNmtoken(token.data()), SO);

    // The cast gives the null pointer a type, which selects the pointer form over the QString
    // form.
    QCOMPARE(xmlGetuintString(static_cast<const QChar *>(nullptr)), 0u);
    QCOMPARE(xmlGetIntString(static_cast<const QChar *>(nullptr)), 0);
    QCOMPARE(xmlGetuintStringBigEnd(static_cast<const QChar *>(nullptr)), 0u);
    QVERIFY(!xmlGetboolean(static_cast<const QChar *>(nullptr)));
    QCOMPARE(xmlGetEnumNmtoken(static_cast<const QChar *>(nullptr)), UnknownType);
}

namespace {

// The conversion rules as written, without the shortcuts the conversions take for the usual texts: every text is
// upper-cased first, then searched, cut and handed to Qt's number conversion.
QString withoutFirst(QString text, const char *marker)
{
    // Expects the marker in upper case, as the callers pass upper-cased text; a missing marker
    // leaves the text as it is.
    const int at = text.indexOf(QLatin1String(marker));
    if (at >= 0)
        text.remove(at, int(qstrlen(marker)));
    return text;
}

bool markedHexadecimal(const QString &upper)
{
    for (const char *marker : {"#X", "0X", "DT", "A", "B", "C", "D", "E", "F"})
        if (upper.contains(QLatin1String(marker)))
            return true;
    return false;
}

template <typename Number> Number numberByTheRules(const QString &text)
{
    // Order matters: TRUE and FALSE hold letters that mark hexadecimal, so the words come first,
    // and TRUE wins where both occur.
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("TRUE")))
        return 1;
    if (upper.contains(QLatin1String("FALSE")))
        return 0;
    const bool hex = markedHexadecimal(upper);
    const QString digits = hex ? withoutFirst(withoutFirst(withoutFirst(upper, "#X"), "0X"), "DT") : upper;
    bool ok = false;
    // The number type picks the range: toInt refuses what lies above INT_MAX, toUInt refuses a
    // minus sign.
    const Number value = std::is_signed<Number>::value ? Number(digits.toInt(&ok, hex ? 16 : 10))
                                                       : Number(digits.toUInt(&ok, hex ? 16 : 10));
    return ok ? value : 0;
}

bool booleanByTheRules(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper == QLatin1String("TRUE"))
        return true;
    bool ok = false;
    const int value = upper.toInt(&ok, 10);
    return ok && value > 0;
}

std::uint32_t dataBytesByTheRules(const QString &text)
{
    const QString upper = text.toUpper();
    QString digits;
    if (upper.contains(QLatin1String("#X"))) {
        digits = withoutFirst(upper, "#X");
    } else {
        // Starts two before the end and steps down by two: for five characters i is 3, then 1, and
        // character 0 is left out. A text of one character gives no digits and so 0.
        for (int i = upper.size() - 2; i >= 0; i -= 2)
            digits += upper.mid(i, 2);
    }
    // Counted apart from the conversion, since Qt accepts leading zeros of whatever length.
    const int hexDigits = int(std::count_if(digits.cbegin(), digits.cend(), [](QChar ch) {
        return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
    }));
    bool ok = false;
    const std::uint32_t value = digits.toUInt(&ok, 16);
    return ok && hexDigits <= 8 ? value : 0;
}

// The token texts in enumerator order from 1; "IP_PS" is never recognised.
const char *const tokenTextsByValue[] = {"IP", "PS", "",  "PI", "SP", "SO", "SI", "OS", "OP", "OI",   "IB", "BI",
                                         "M",  "O",  "C", "RO", "RW", "WO", "T",  "R",  "TR", "NONE", "EQ"};

NMTOKEN tokenByTheRules(const QString &text)
{
    const QString upper = text.toUpper();
    for (std::uint32_t value = 1; value <= std::size(tokenTextsByValue); ++value) {
        const char *token = tokenTextsByValue[value - 1];
        // The check for an empty token skips the placeholder of value 3; an empty text would
        // otherwise match it and return 3.
        if (*token && upper == QLatin1String(token))
            return NMTOKEN(value);
    }
    return UnknownType;
}

// Texts near the shortcuts' edges: markers, digit runs of up to eleven, letters of both cases, blanks, signs,
// words, and characters beyond ASCII whose upper case differs ("ß" becomes "SS", "ﬀ" "FF").
QStringList generatedTexts()
{
    const QStringList prefixes{QString(),
                               QStringLiteral("#x"),
                               QStringLiteral("0x"),
                               QStringLiteral("0X"),
                               QStringLiteral("#X"),
                               QStringLiteral("DT"),
                               QStringLiteral("dt"),
                               QStringLiteral(" "),
                               QStringLiteral("+"),
                               QStringLiteral("-"),
                               QStringLiteral("x")};
    const QStringList pieces{QStringLiteral("0"),      QStringLiteral("1"),      QStringLiteral("7"),
                             QStringLiteral("9"),      QStringLiteral("a"),      QStringLiteral("F"),
                             QStringLiteral("e"),      QStringLiteral("x"),      QStringLiteral("#"),
                             QStringLiteral(" "),      QStringLiteral("-"),      QStringLiteral("g"),
                             QStringLiteral("true"),   QStringLiteral("False"),  QStringLiteral("ro"),
                             QStringLiteral("\u00df"), QStringLiteral("\ufb00"), QStringLiteral("\u00e9")};
    QStringList texts;
    std::uint32_t state = 12345; // a fixed seed: the same texts on every run
    const auto next = [&state](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        // Takes the upper 16 bits because the low bits of such a generator repeat after short
        // periods. The bound must not be 0.
        return (state >> 16) % below;
    };
    for (int i = 0; i < 20000; ++i) {
        QString text = prefixes.at(int(next(std::uint32_t(prefixes.size()))));
        const std::uint32_t length = next(12);
        // A third of the texts decimal digits only, a third hexadecimal digits, a third anything: runs of eight to
        // ten digits, around the shortcuts' limits, come up often.
        const std::uint32_t kind = next(3);
        for (std::uint32_t k = 0; k < length; ++k) {
            if (kind == 0)
                text += QString::number(next(10));
            else if (kind == 1 || next(2))
                text += QString::number(next(16), 16);
            else
                text += pieces.at(int(next(std::uint32_t(pieces.size()))));
        }
        texts << text;
    }
    // The placeholder adds two empty texts and a single blank.
    for (const char *token : tokenTextsByValue)
        texts << QLatin1String(token) << QString::fromLatin1(token).toLower()
              << QLatin1String(token) + QLatin1Char(' ');
    texts << QStringLiteral("IP_PS") << QStringLiteral("ip_ps");
    return texts;
}

} // namespace

// The conversions read the usual texts in place; over many generated texts they must give what the rules give.
void TestConversion::fastPathsFollowTheGeneralRules()
{
    for (const QString &text : generatedTexts()) {
        // Named, because QVERIFY2 is given a pointer into it. The first mismatch ends the test and
        // shows its text.
        const QByteArray shown = "text \"" + text.toUtf8() + '"';
        QVERIFY2(xmlGetuintString(text) == numberByTheRules<std::uint32_t>(text), shown.constData());
        QVERIFY2(xmlGetIntString(text) == numberByTheRules<std::int32_t>(text), shown.constData());
        QVERIFY2(xmlGetboolean(text) == booleanByTheRules(text), shown.constData());
        QVERIFY2(xmlGetuintStringBigEnd(text) == dataBytesByTheRules(text), shown.constData());
        QVERIFY2(xmlGetEnumNmtoken(text) == tokenByTheRules(text), shown.constData());
    }
}

QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
