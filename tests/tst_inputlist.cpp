// The inputs a user names, resolved before anything is read: which files a folder stands for, in which order, and
// what is passed over.
#include "model/loadtexts.h"
#include "oxl/inputlist.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Texts = std::initializer_list<const char *>;

QStringList strings(Texts texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Makes the tree under `root`: "a/b.xml" a file (and its folders), "a/" a folder, "a/loop -> .." a symlink.
void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const int arrow = entry.indexOf(QLatin1String(" -> "));
        const QString path = QDir(root).filePath(arrow < 0 ? entry : entry.left(arrow));
        QDir().mkpath(entry.endsWith(QLatin1Char('/')) ? path : QFileInfo(path).path());
        if (arrow >= 0)
            QVERIFY(QFile::link(entry.mid(arrow + 4), path));
        else if (!entry.endsWith(QLatin1Char('/')))
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    }
}

} // namespace

class TestInputList : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void namedInputsKeepTheirRule();
};

void TestInputList::folders_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("named"); // relative to the tree's root
    // Each input as "folder | path below it", or the path alone for one named on its own.
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("problems");
    const auto row = [](const char *name, Texts tree, Texts named, Texts inputs, Texts problems = {}) {
        QTest::newRow(name) << strings(tree) << strings(named) << strings(inputs) << strings(problems);
    };
    row("nested, every letter case of xml", {"lib/a.xml", "lib/sub/b.XML", "lib/sub/deeper/c.Xml"}, {"lib"},
        {"lib | a.xml", "lib | sub/b.XML", "lib | sub/deeper/c.Xml"});
    row("byte order of the paths", {"lib/a/b.xml", "lib/a-c.xml", "lib/B.xml", "lib/a.xml"}, {"lib"},
        {"lib | B.xml", "lib | a-c.xml", "lib | a.xml", "lib | a/b.xml"});
    row("hidden folders and files", {"lib/.git/x.xml", "lib/.old.xml", "lib/a.xml"}, {"lib"}, {"lib | a.xml"});
    row("a symlink loop is passed over", {"lib/a.xml", "lib/sub/b.xml", "lib/sub/up -> ..", "lib/self -> ."}, {"lib"},
        {"lib | a.xml", "lib | sub/b.xml"});
    row("a symlink to another folder is followed", {"lib/a.xml", "other/o.xml", "lib/link -> ../other"}, {"lib"},
        {"lib | a.xml", "lib | link/o.xml"});
    row("mixed folder: only ESI files",
        {"lib/a.xml", "lib/b.oxl", "lib/c.txt", "lib/d.xmlx", "lib/e.xml.bak", "lib/f.oxl.txt", "lib/xml"}, {"lib"},
        {"lib | a.xml"});
    row("an empty folder", {"lib/", "lib/sub/"}, {"lib"}, {}, {"lib: no ESI file in the folder"});
    row("named files and folders in their order", {"z.xml", "lib/a.xml", "b.oxl"}, {"z.xml", "lib", "b.oxl"},
        {"z.xml", "lib | a.xml", "b.oxl"});
    row("a file named on its own is taken as named", {"lib/.hidden.XML"}, {"lib/.hidden.XML"}, {"lib/.hidden.XML"});
}

void TestInputList::folders()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, named);
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, problems);
#if defined(_WIN32)
    if (tree.filter(QStringLiteral(" -> ")).size())
        QSKIP("QFile::link makes a shell shortcut (.lnk) on Windows, not a link a folder walk meets");
#endif
    QTemporaryDir root;
    makeTree(root.path(), tree);
    QStringList paths;
    for (const QString &path : named)
        paths << QDir(root.path()).filePath(path);
    const InputList list = input_list_resolve(paths);
    QStringList found;
    for (const ListedInput &input : list.inputs) {
        // A found file is read as ESI, whatever the case of its extension.
        if (input.foundInFolder())
            QCOMPARE(input.kind, InputKind::Esi);
        QCOMPARE(input.path, input.foundInFolder() ? QDir(input.folder).filePath(input.shownName()) : input.path);
        const QString relative = QDir(root.path()).relativeFilePath(input.foundInFolder() ? input.folder : input.path);
        found << (input.foundInFolder() ? relative + QStringLiteral(" | ") + input.shownName() : relative);
    }
    QCOMPARE(found, inputs);
    QStringList reasons;
    for (const InputListProblem &problem : list.problems)
        reasons << QDir(root.path()).relativeFilePath(problem.path) + QStringLiteral(": ") + problem.reason;
    QCOMPARE(reasons, problems);
}

void TestInputList::namedInputsKeepTheirRule()
{
    // A file named on its own is read by its name as before (".XML" is refused); "-" is standard input only
    // where the front end says so; a path that does not exist stays, for its load to say why.
    const InputList list = input_list_resolve(strings({"a.XML", "b.xmlx", "c.oxl", "-", "/no/such/folder"}));
    QVector<InputKind> kinds;
    for (const ListedInput &input : list.inputs) {
        QVERIFY(!input.foundInFolder());
        QVERIFY(!input.standardInput);
        kinds << input.kind;
    }
    QCOMPARE(kinds, (QVector<InputKind>{InputKind::Unsupported, InputKind::Esi, InputKind::Oxl, InputKind::Unsupported,
                                        InputKind::Unsupported}));
    InputListOptions options;
    options.standardInput = true;
    QVERIFY(input_list_resolve(strings({"-"}), options).inputs.first().standardInput);
}

QTEST_GUILESS_MAIN(TestInputList)
#include "tst_inputlist.moc"
