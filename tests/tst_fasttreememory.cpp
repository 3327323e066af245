// The fast tree's memory: the blocks its pages come from go back to the system with the tree, load after load, so a
// process that loads many files keeps their models and not their freed trees.
#include "esi/fast/fastdocument.h"
#include "esi/fast/fasttreememory.h"
#include "esi/xmlparsing.h"

#include <QFile>
#include <QtTest>

#include <memory>

class TestFastTreeMemory : public QObject
{
    Q_OBJECT

private slots:
    void loadsGiveTheirBlocksBack();
    void documentsHandBlocksOn();
};

void TestFastTreeMemory::loadsGiveTheirBlocksBack()
{
    const QString path = QStringLiteral(OXL_ESI_SAMPLES_DIR "/Beckhoff EL1xxx.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the vendor sample files are not there");
    const QByteArray bytes = file.readAll();
    {
        // While the tree lives, its pages are held in blocks of its own: some megabytes for a file of 3.5 MB.
        FastDocument document;
        QCOMPARE(document.parse(bytes), FastDocument::Parsed);
        QVERIFY2(fast_tree_mapped_bytes() > (std::size_t(4) << 20),
                 qPrintable(QString::number(fast_tree_mapped_bytes())));
    }
    QCOMPARE(fast_tree_mapped_bytes(), std::size_t(0));
    // Each load gives every block back, however many loads there are.
    for (int load = 0; load < 24; ++load) {
        QVector<str_FilenameDevice> files;
        QVERIFY(esi_load_file(path, files, EsiTree::Fast).ok());
        QCOMPARE(files.size(), 1);
        QVERIFY2(fast_tree_mapped_bytes() == 0,
                 qPrintable(QStringLiteral("load %1: %2 bytes").arg(load).arg(fast_tree_mapped_bytes())));
    }
}

void TestFastTreeMemory::documentsHandBlocksOn()
{
    QFile file(QStringLiteral(OXL_ESI_SAMPLES_DIR "/Beckhoff EL1xxx.xml"));
    if (!file.open(QIODevice::ReadOnly))
        QSKIP("the vendor sample files are not there");
    const QByteArray bytes = file.readAll();
    // As on the threads of a load: a document starts while others live, and takes the blocks of one that ended.
    auto first = std::make_unique<FastDocument>();
    auto second = std::make_unique<FastDocument>();
    QCOMPARE(first->parse(bytes), FastDocument::Parsed);
    QCOMPARE(second->parse(bytes), FastDocument::Parsed);
    const std::size_t both = fast_tree_mapped_bytes();
    first.reset();
    QCOMPARE(fast_tree_mapped_bytes(), both); // kept for the next document while the second holds as many
    auto third = std::make_unique<FastDocument>();
    QCOMPARE(third->parse(bytes), FastDocument::Parsed);
    QCOMPARE(fast_tree_mapped_bytes(), both); // the first one's blocks, not new ones
    QCOMPARE(third->root().tag().toString(), QStringLiteral("EtherCATInfo"));
    second.reset();
    third.reset();
    QCOMPARE(fast_tree_mapped_bytes(), std::size_t(0));
}

QTEST_APPLESS_MAIN(TestFastTreeMemory)
#include "tst_fasttreememory.moc"
