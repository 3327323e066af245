// The system calls behind platform/, on whichever system the test runs: the same promises on POSIX and Windows.
#include "platform/filesystem.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void chineseNamesOpenAndList();
    void identityTellsFilesApart();
    void replaceUnderTheLockBeside();
    void pagesAreZeroedAndWritable();
    void textLineEndsStayOnePerLine_data();
    void textLineEndsStayOnePerLine();

private:
    QByteArray write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QByteArray();
        return platform::filePath(path);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

void TestPlatform::chineseNamesOpenAndList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("导出.oxl"));
    const QByteArray path = platform::filePath(name);
    QCOMPARE(platform::pathText(path), name);
    FILE *stream = platform::openFile(path, "wb");
    QVERIFY2(stream, std::strerror(errno));
    QCOMPARE(std::fwrite("oxl", 1, 3, stream), std::size_t(3));
    std::fclose(stream);
    // The file carries the name itself, not a code page's guess at it ("??.oxl").
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("导出.oxl")});
    QCOMPARE(read(name), QByteArray("oxl"));
    const platform::FileFacts facts = platform::factsOf(path);
    QCOMPARE(int(facts.kind), int(platform::FileKind::Regular));
    QCOMPARE(facts.size, std::int64_t(3));
}

void TestPlatform::identityTellsFilesApart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray a = write(dir.filePath(QStringLiteral("a.oxl")), "a");
    const QByteArray b = write(dir.filePath(QStringLiteral("b.oxl")), "b");
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const platform::FileIdentity first = platform::factsOf(a).identity;
    QVERIFY(first.valid);
    QVERIFY(first == platform::factsOf(a).identity);
    QVERIFY(first == platform::factsOf(platform::filePath(dir.path() + QStringLiteral("/./a.oxl"))).identity);
    QVERIFY(first != platform::factsOf(b).identity);
    QVERIFY(!platform::factsOf(platform::filePath(dir.filePath(QStringLiteral("none.oxl")))).identity.valid);
    const platform::OpenFile open = platform::OpenFile::openExisting(a);
    QVERIFY(open.isOpen());
    QVERIFY(open.isNamedBy(a));
    QVERIFY(!open.isNamedBy(b));
}

void TestPlatform::replaceUnderTheLockBeside()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString targetName = dir.filePath(QStringLiteral("out.oxl"));
    const QByteArray target = write(targetName, "old");
    QVERIFY(!target.isEmpty());
    // A save holds the lock file beside the target while it stages the new file and renames it over the target;
    // the next save of the same name replaces the file the first one made.
    platform::OpenFile lock =
        platform::OpenFile::openLockFile(platform::filePath(dir.filePath(QStringLiteral(".out.oxl.lock"))));
    QVERIFY(lock.isOpen());
    lock.lockExclusively();
    for (const QByteArray &content : {QByteArray("new"), QByteArray("newer")}) {
        const QByteArray staged = platform::filePath(dir.filePath(QStringLiteral(".out.oxl.1.tmp")));
        platform::OpenFile file = platform::OpenFile::createNew(staged);
        QVERIFY2(file.isOpen(), std::strerror(errno));
        QVERIFY(!platform::OpenFile::createNew(staged).isOpen()); // never made twice
        QCOMPARE(errno, EEXIST);
        QVERIFY(file.writeAt(content, 0) && file.sync());
        QVERIFY2(platform::replaceByStaged(file, staged, target), std::strerror(errno));
        QCOMPARE(read(targetName), content);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".out.oxl.lock"), QStringLiteral("out.oxl")}));
}

void TestPlatform::pagesAreZeroedAndWritable()
{
    const std::size_t size = std::size_t(1) << 20;
    auto *pages = static_cast<unsigned char *>(platform::mapPages(size));
    QVERIFY(pages);
    QCOMPARE(int(pages[0]) + int(pages[size / 2]) + int(pages[size - 1]), 0);
    std::memset(pages, 0xA5, size);
    QCOMPARE(int(pages[size - 1]), 0xA5);
    platform::unmapPages(pages, size);
}

void TestPlatform::textLineEndsStayOnePerLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain lines") << QByteArray("OXL Version 1 \nline\n");
    QTest::newRow("the program's own CR LF") << QByteArray("ItemHead \r\n  0x1 \t\r\n");
    QTest::newRow("both, and no end") << QByteArray("\nhead\r\n\r\n\nlast");
}

void TestPlatform::textLineEndsStayOnePerLine()
{
    QFETCH(QByteArray, text);
    const QByteArray bytes = platform::textFileBytes(text);
    // The lines are the same; a line that ended in CR LF never ends in CR CR LF.
    QCOMPARE(QByteArray(bytes).replace("\r\n", "\n"), QByteArray(text).replace("\r\n", "\n"));
    QVERIFY(!bytes.contains("\r\r\n"));
    // Every system ends all lines alike: in "\n" alone (text unchanged) or all in "\r\n".
    QVERIFY(bytes == text || bytes.count("\r\n") == bytes.count('\n'));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
