// Bytes as an ESI file, loaded through the fast tree and through Qt's DOM: both must give the same result (status,
// message, line and column), the same model and the same export.
#include "fuzz/fuzzsupport.h"

#include "esi/xmlparsing.h"

#include <QByteArray>

#include <cstdlib>
#include <unistd.h>

namespace {

// The loader reads a path, so every input goes through one file of this process (fork mode runs several).
QByteArray inputPath;

void removeInput()
{
    unlink(inputPath.constData());
}

void writeInput(const std::uint8_t *data, std::size_t size)
{
    FILE *file = std::fopen(inputPath.constData(), "wb");
    fuzz_require(file != nullptr, "cannot write the input file");
    fuzz_require(std::fwrite(data, 1, size, file) == size, "cannot write the input file");
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *directory = std::getenv("TMPDIR");
    inputPath = QByteArray(directory && *directory ? directory : "/tmp") + "/oxl-fuzz-esi-trees-" +
                QByteArray::number(qint64(getpid())) + ".xml";
    std::atexit(removeInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeInput(data, size);
    const QString path = QString::fromLocal8Bit(inputPath);
    QVector<str_FilenameDevice> fast;
    QVector<str_FilenameDevice> dom;
    const EsiLoadResult fastResult = esi_load_file(path, fast, EsiTree::Fast);
    const EsiLoadResult domResult = esi_load_file(path, dom, EsiTree::Dom);
    fuzz_require(fastResult.status == domResult.status, "the trees give different results");
    fuzz_require(fastResult.errorText == domResult.errorText, "the trees give different messages");
    fuzz_require(fastResult.line == domResult.line && fastResult.column == domResult.column,
                 "the trees give different error positions");
    fuzz_require(fast == dom, "the trees give different models");
    if (fastResult.status == EsiLoadResult::Loaded)
        fuzz_require(fuzz_export_all(fast) == fuzz_export_all(dom), "the trees give different exports");
    return 0;
}
