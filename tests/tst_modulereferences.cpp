// Device descriptions that take their modules from the module descriptions they reference (InfoReference): where a
// reference is looked for, what is refused and why, how the modules join the catalogue, that they do so before the
// default modules are placed at load, and that each module description is read once per load.
#include "esi/inforeference.h"
#include "oxl/inputload.h"
#include "oxl/modulereferences.h"
#include "oxl/oxlexport.h"
#include "tests/testsupport_system.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QString fixture(const char *name)
{
    return QStringLiteral(OXL_TEST_DATA_DIR "/") + QLatin1String(name);
}

QString sample(const char *name)
{
    return QStringLiteral(OXL_ESI_SAMPLES_DIR "/") + QLatin1String(name);
}

// Modules named "<owner>:<ident in hex>", so a catalogue tells which file each module came from.
QByteArray modulesXml(const QByteArray &owner, const QByteArray &idents)
{
    QByteArray xml = "<!-- " + owner + " modules -->";
    for (const QByteArray &ident : idents.split(','))
        xml +=
            "<Module><Type ModuleIdent=\"#x" + ident + "\">T</Type><Name>" + owner + ':' + ident + "</Name></Module>";
    return xml;
}

QByteArray headXml(const QStringList &references)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<EtherCATInfo>";
    for (const QString &reference : references)
        xml += "<InfoReference>" + reference.toUtf8() + "</InfoReference>";
    return xml +
           "<Vendor><Id>2</Id></Vendor><Descriptions><Devices><Device><Type ProductCode=\"#x1\">H</Type>"
           "<Name>Head</Name></Device></Devices><Modules>" +
           modulesXml("own", "10") + "</Modules></Descriptions></EtherCATInfo>";
}

// What a layout entry "name=kind:argument" puts at name: a module description ("modules:20,30", of vendor 2 unless
// "vendor3:..."), a device description holding modules ("info:20"), a module description that references "more.xml"
// ("nested:20"), a FIFO, a folder, a file one byte over the limit, or a symbolic link ("link:target").
bool make(const QString &path, const QString &entry)
{
    const QString kind = entry.section(QLatin1Char(':'), 0, 0);
    const QByteArray argument = entry.section(QLatin1Char(':'), 1).toUtf8();
    const QByteArray owner = QFileInfo(path).fileName().toUtf8();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray xml;
    if (kind == QLatin1String("fifo"))
        return testsystem::makeFifo(path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    if (kind == QLatin1String("link"))
        return testsystem::makeSymlink(QString::fromUtf8(argument), path);
    if (kind == QLatin1String("big")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(kModuleDescriptionMaxBytes + 1);
    }
    if (kind == QLatin1String("modules") || kind == QLatin1String("vendor3") || kind == QLatin1String("nested")) {
        const QByteArray vendor = kind == QLatin1String("vendor3") ? "3" : "2";
        const QByteArray further = kind == QLatin1String("nested") ? "<InfoReference>more.xml</InfoReference>" : "";
        xml = "<EtherCATModule>" + further + "<Vendor><Id>" + vendor + "</Id></Vendor><Modules>" +
              modulesXml(owner, argument) + "</Modules></EtherCATModule>";
    } else if (kind == QLatin1String("info")) {
        xml = "<EtherCATInfo><Vendor><Id>2</Id></Vendor><Descriptions><Modules>" + modulesXml(owner, argument) +
              "</Modules></Descriptions></EtherCATInfo>";
    }
    QFile file(path);
    return !xml.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

QStringList catalogueNames(const str_FilenameDevice &file)
{
    QStringList names;
    for (const str_commentmodule &group : file.vcommentmodule)
        for (const str_module &module : group.vmodule)
            names << QString::fromUtf8(module.Name);
    return names;
}

QStringList groupComments(const str_FilenameDevice &file)
{
    QStringList comments;
    for (const str_commentmodule &group : file.vcommentmodule)
        comments << QString::fromUtf8(group.comment).trimmed();
    return comments;
}

InputLoad loadEsi(const QString &path)
{
    return load_input({path, InputKind::Esi});
}

} // namespace

class TestModuleReferences : public QObject
{
    Q_OBJECT

private slots:
    void references_data();
    void references();
    void realBeckhoffPair();
    void defaultModulesAndExportSeeTheReferencedModules();
    void eachModuleDescriptionIsReadOnce();
    void otherInputsServeReferences();
    void standardInputTakesOnlyFromTheOthers();
};

void TestModuleReferences::references_data()
{
    QTest::addColumn<QStringList>("layout"); // "path below the temporary folder=kind"; the head is pkg/head.xml
    QTest::addColumn<QStringList>("references");
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QStringList>("warnings"); // @ROOT@ stands for the temporary folder

    const QStringList none;
    const QStringList own = strings({"own:10"});
    QTest::newRow("subfolder written with a backslash")
        << strings({"pkg/Mods/M.xml=modules:20,30"}) << strings({"Mods\\M.xml"})
        << strings({"own:10", "M.xml:20", "M.xml:30"}) << none;
    QTest::newRow("folder and name in other letter case")
        << strings({"pkg/Mods/M.xml=modules:20"}) << strings({"mods/m.XML"}) << strings({"own:10", "M.xml:20"}) << none;
    QTest::newRow("beside the file, other letter case")
        << strings({"pkg/m.XML=modules:20"}) << strings({"Vendor Folder\\M.xml"}) << strings({"own:10", "m.XML:20"})
        << none;
    QTest::newRow("missing") << strings({"pkg/Mods/Other.xml=modules:20"}) << strings({"Mods\\M.xml"}) << own
                             << strings({"modules of Mods\\M.xml not found beside the file"});
    QTest::newRow("empty") << strings({"pkg/M.xml=modules:20"}) << strings({" "}) << own << none;
    QTest::newRow("wrong root") << strings({"pkg/M.xml=info:20"}) << strings({"M.xml"}) << own
                                << strings({"modules of M.xml not taken: no EtherCAT module description (its root "
                                            "element is not EtherCATModule)"});
    QTest::newRow("wrong vendor") << strings({"pkg/M.xml=vendor3:20"}) << strings({"M.xml"}) << own
                                  << strings({"modules of M.xml not taken: vendor 0x3, not the file's vendor 0x2"});
    QTest::newRow("duplicate ident: the file's own wins")
        << strings({"pkg/M.xml=modules:10,20,20"}) << strings({"M.xml"}) << strings({"own:10", "M.xml:20"}) << none;
    QTest::newRow("two references, in their order")
        << strings({"pkg/B.xml=modules:30", "pkg/A.xml=modules:20,30"}) << strings({"B.xml", "A.xml"})
        << strings({"own:10", "B.xml:30", "A.xml:20"}) << none;
    QTest::newRow("the same reference twice")
        << strings({"pkg/M.xml=modules:20"}) << strings({"M.xml", "m.xml"}) << strings({"own:10", "M.xml:20"}) << none;
    QTest::newRow("absolute path") << strings({"pkg/M.xml=modules:20"}) << strings({"@ROOT@/pkg/M.xml"}) << own
                                   << strings({"modules of @ROOT@/pkg/M.xml not taken: an absolute path is not "
                                               "followed"});
    QTest::newRow("drive letter") << strings({"pkg/M.xml=modules:20"}) << strings({"C:\\Modules\\M.xml"}) << own
                                  << strings({"modules of C:\\Modules\\M.xml not taken: an absolute path is not "
                                              "followed"});
    QTest::newRow(".. out of the folder")
        << strings({"M.xml=modules:20", "pkg/M.xml=modules:30"}) << strings({"..\\M.xml"}) << own
        << strings({"modules of ..\\M.xml not taken: the path leads out of the file's folder"});
    QTest::newRow(".. within the folder")
        << strings({"pkg/M.xml=modules:20"}) << strings({"Mods\\..\\M.xml"}) << strings({"own:10", "M.xml:20"}) << none;
    QTest::newRow("link out of the folder")
        << strings({"M.xml=modules:20", "pkg/M.xml=link:../M.xml"}) << strings({"M.xml"}) << own
        << strings({"modules of M.xml not taken: the path leads out of the file's folder"});
    QTest::newRow("link to a device") << strings({"pkg/M.xml=link:/dev/zero"}) << strings({"M.xml"}) << own
                                      << strings({"modules of M.xml not taken: the path leads out of the file's "
                                                  "folder"});
    QTest::newRow("FIFO") << strings({"pkg/M.xml=fifo"}) << strings({"M.xml"}) << own
                          << strings({"modules of M.xml not taken: not a regular file"});
    QTest::newRow("folder") << strings({"pkg/M.xml=folder"}) << strings({"M.xml"}) << own
                            << strings({"modules of M.xml not taken: not a regular file"});
    QTest::newRow("link loop") << strings({"pkg/M.xml=link:L.xml", "pkg/L.xml=link:M.xml"}) << strings({"M.xml"}) << own
                               << strings({"modules of M.xml not taken: a symbolic link that leads nowhere or in a "
                                           "loop"});
    QTest::newRow("over the size limit") << strings({"pkg/M.xml=big"}) << strings({"M.xml"}) << own
                                         << strings({"modules of M.xml not taken: larger than 64 MiB"});
    QTest::newRow("one level only") << strings({"pkg/M.xml=nested:20", "pkg/more.xml=modules:30"}) << strings({"M.xml"})
                                    << strings({"own:10", "M.xml:20"})
                                    << strings(
                                           {"modules of M.xml taken; the files it references in turn are not read"});
    QTest::newRow("the file itself") << none << strings({"HEAD.xml"}) << own
                                     << strings({"modules of HEAD.xml not taken: the file references itself"});
}

void TestModuleReferences::references()
{
    QFETCH(QStringList, layout);
    QFETCH(QStringList, references);
    QFETCH(QStringList, catalogue);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    for (const QString &entry : layout) {
        const QString kind = entry.section(QLatin1Char('='), 1).section(QLatin1Char(':'), 0, 0);
        if (kind == QLatin1String("fifo") && !testsystem::hasFifos)
            QSKIP("this system has no FIFOs");
        if (kind == QLatin1String("link") && !testsystem::makesSymlinks())
            QSKIP(testsystem::noSymlinks);
    }
    for (const QString &entry : layout)
        QVERIFY2(
            make(root + QLatin1Char('/') + entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1)),
            qPrintable(entry));
    references.replaceInStrings(QStringLiteral("@ROOT@"), root);
    warnings.replaceInStrings(QStringLiteral("@ROOT@"), root);
    const QString head = root + QStringLiteral("/pkg/head.xml");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/pkg")));
    QFile file(head);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(headXml(references)) > 0);
    file.close();

    const InputLoad load = loadEsi(head);
    QVERIFY2(load.ok(), qPrintable(load.reason()));
    QCOMPARE(load.files.size(), 1);
    QCOMPARE(catalogueNames(load.files[0]), catalogue);
    QCOMPARE(module_reference_warnings(load.files[0]), warnings);
    QVERIFY(!load.files[0].moduleLinks.awaitsReferences);
}

void TestModuleReferences::realBeckhoffPair()
{
    const QString head = sample("Beckhoff BKxxxx MDP.xml");
    if (!QFile::exists(head))
        QSKIP("the sample ESI files are not here");
    // Beside its module file (the reference names a subfolder the package does not have; the name beside is found).
    const InputLoad beside = loadEsi(head);
    QVERIFY(beside.ok());
    const str_FilenameDevice &file = beside.files.at(0);
    QCOMPARE(catalogueNames(file).size(), 166);
    QCOMPARE(file.vcommentmodule.size(), 1); // the module file has no comments: one group without a name
    QCOMPARE(file.vcommentmodule[0].vmodule[0].TypeAttributes.ModuleIdent, std::uint32_t(0x8201));
    QCOMPARE(module_reference_sources(file).size(), 1);
    QCOMPARE(QFileInfo(module_reference_sources(file).at(0)).canonicalFilePath(),
             QFileInfo(sample("BKxxxxModules.xml")).canonicalFilePath());
    QCOMPARE(module_reference_warnings(file), QStringList());
    // The two devices stay type 0 (I/O blocks): no module is placed, and the export writes no catalogue for them.
    QCOMPARE(int(file.device.at(0).m_iDeviceType), 0);

    // Alone, the file says what it misses.
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("Beckhoff BKxxxx MDP.xml"));
    QVERIFY(QFile::copy(head, alone));
    const InputLoad missing = loadEsi(alone);
    QCOMPARE(catalogueNames(missing.files.at(0)).size(), 0);
    QCOMPARE(module_reference_warnings(missing.files.at(0)),
             strings({"modules of Beckhoff BKxxxx MDP\\BKxxxxModules.xml not found beside the file"}));
}

void TestModuleReferences::defaultModulesAndExportSeeTheReferencedModules()
{
    const InputLoad load = loadEsi(fixture("module/coupler_head.xml"));
    QVERIFY(load.ok());
    const str_FilenameDevice &file = load.files.at(0);
    QCOMPARE(catalogueNames(file), (strings({"DI8 own", "AI2", "AO2"})));
    QCOMPARE(groupComments(file), (strings({"Own modules", "Analog modules"})));
    const str_EtherCatDevice &device = file.device.at(0);
    QCOMPARE(int(device.m_iDeviceType), 3);
    // The default module of slot Head comes from the referenced file and is placed at load.
    QCOMPARE(device.Slots.vslot.at(0).slotmodule.size(), 1);
    QCOMPARE(device.Slots.vslot.at(0).slotmodule.at(0).module.Name, QByteArray("AI2"));

    // A type-4 coupler (3 inside) exports the whole catalogue: the import reads it back.
    QByteArray bytes;
    QVERIFY(OXL_export_bytes(load.files, OXL_every_device(load.files),
                             QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), &bytes));
    QVector<str_FilenameDevice> imported;
    QVERIFY(OXL_import_bytes(bytes, QStringLiteral("back.oxl"), imported).ok());
    QVector<std::uint32_t> idents;
    for (const str_commentmodule &group : imported.at(0).vcommentmodule)
        for (const str_module &module : group.vmodule)
            idents << module.TypeAttributes.ModuleIdent;
    QCOMPARE(idents, (QVector<std::uint32_t>{0x10, 0x30, 0x40}));
}

void TestModuleReferences::eachModuleDescriptionIsReadOnce()
{
    QTemporaryDir dir;
    QVERIFY(make(dir.filePath(QStringLiteral("M.xml")), QStringLiteral("modules:20,30")));
    QVector<InputRequest> requests;
    for (const char *name : {"a.xml", "b.xml"}) {
        QFile head(dir.filePath(QLatin1String(name)));
        QVERIFY(head.open(QIODevice::WriteOnly) && head.write(headXml(strings({"M.xml"}))) > 0);
        requests.append({head.fileName(), InputKind::Esi});
    }
    // Read from disk for the first head station, the same record serves the second: they share its modules.
    const QVector<InputLoad> fromDisk = load_inputs(requests);
    const auto modulesOf = [](const InputLoad &load) {
        return load.files.at(0).vcommentmodule.at(1).vmodule.constData();
    };
    QCOMPARE(catalogueNames(fromDisk.at(1).files.at(0)), (strings({"own:10", "M.xml:20", "M.xml:30"})));
    QCOMPARE(modulesOf(fromDisk.at(0)), modulesOf(fromDisk.at(1)));

    // Given as an input of the load, the module description is not read again for the references.
    requests.append({dir.filePath(QStringLiteral("M.xml")), InputKind::Esi});
    const QVector<InputLoad> withInput = load_inputs(requests);
    const str_FilenameDevice &description = withInput.at(2).files.at(0);
    QVERIFY(description.moduleLinks.isModuleDescription);
    QCOMPARE(description.vcommentmodule.size(), 0); // it keeps describing no device of its own
    QCOMPARE(modulesOf(withInput.at(0)), description.moduleLinks.describedModules.at(0).vmodule.constData());
    QCOMPARE(modulesOf(withInput.at(1)), description.moduleLinks.describedModules.at(0).vmodule.constData());
}

void TestModuleReferences::otherInputsServeReferences()
{
    QTemporaryDir dir;
    QVERIFY(make(dir.filePath(QStringLiteral("elsewhere/M.xml")), QStringLiteral("modules:20")));
    QVERIFY(make(dir.filePath(QStringLiteral("pkg/other/m.xml")), QStringLiteral("modules:30")));
    QFile head(dir.filePath(QStringLiteral("pkg/head.xml")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("pkg"))));
    QVERIFY(head.open(QIODevice::WriteOnly) && head.write(headXml(strings({"Sub\\M.xml"}))) > 0);
    head.close();
    const InputRequest headRequest{head.fileName(), InputKind::Esi};

    // Not beside the head station: a module description of that name loaded with it (or before it) serves it, the
    // first of several.
    const QVector<InputLoad> together =
        load_inputs({headRequest,
                     {dir.filePath(QStringLiteral("elsewhere/M.xml")), InputKind::Esi},
                     {dir.filePath(QStringLiteral("pkg/other/m.xml")), InputKind::Esi}});
    QCOMPARE(catalogueNames(together.at(0).files.at(0)), (strings({"own:10", "M.xml:20"})));
    QCOMPARE(module_reference_sources(together.at(0).files.at(0)),
             QStringList{dir.filePath(QStringLiteral("elsewhere/M.xml"))});

    const InputLoad before = loadEsi(dir.filePath(QStringLiteral("pkg/other/m.xml")));
    InputLoadControl control;
    control.loadedBefore = {&before.files.at(0)};
    const QVector<InputLoad> later = load_inputs({headRequest}, control);
    QCOMPARE(catalogueNames(later.at(0).files.at(0)), (strings({"own:10", "m.xml:30"})));
    // A module description loaded before does not change a head station loaded before it, which waits for it.
    const InputLoad alone = loadEsi(head.fileName());
    QVERIFY(module_reference_awaits(alone.files.at(0), before.files.at(0)));
    QVERIFY(!module_reference_awaits(later.at(0).files.at(0), before.files.at(0)));

    // Beside the head station wins over a file of the same name loaded with it.
    QVERIFY(make(dir.filePath(QStringLiteral("pkg/M.xml")), QStringLiteral("modules:40")));
    const QVector<InputLoad> beside =
        load_inputs({headRequest, {dir.filePath(QStringLiteral("elsewhere/M.xml")), InputKind::Esi}});
    QCOMPARE(catalogueNames(beside.at(0).files.at(0)), (strings({"own:10", "M.xml:40"})));
    QCOMPARE(module_reference_sources(beside.at(0).files.at(0)).value(0), dir.filePath(QStringLiteral("pkg/M.xml")));
}

void TestModuleReferences::standardInputTakesOnlyFromTheOthers()
{
    QTemporaryDir dir;
    QVERIFY(make(dir.filePath(QStringLiteral("M.xml")), QStringLiteral("modules:20")));
    // Read from memory, the head station has no folder: the module description beside the working directory's
    // files is not looked for, only those named with it.
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const InputLoad alone = load_input_bytes(headXml(strings({"M.xml"})), QStringLiteral("-"));
    QDir::setCurrent(working);
    QCOMPARE(catalogueNames(alone.files.at(0)), strings({"own:10"}));
    QCOMPARE(module_reference_warnings(alone.files.at(0)), strings({"modules of M.xml not found beside the file"}));
    const InputLoad description = loadEsi(dir.filePath(QStringLiteral("M.xml")));
    const InputLoad withOthers =
        load_input_bytes(headXml(strings({"M.xml"})), QStringLiteral("-"), {&description.files.at(0)});
    QCOMPARE(catalogueNames(withOthers.files.at(0)), (strings({"own:10", "M.xml:20"})));
}

QTEST_GUILESS_MAIN(TestModuleReferences)
#include "tst_modulereferences.moc"
