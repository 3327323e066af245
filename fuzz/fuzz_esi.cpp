// Bytes as an ESI file, the whole way a dropped file goes: load (parse, read, derive), export every device, import
// the export. A loaded file must export to a well-formed OXL file that the import takes back with every device.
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
    inputPath = QByteArray(directory && *directory ? directory : "/tmp") + "/oxl-fuzz-esi-" +
                QByteArray::number(qint64(getpid())) + ".xml";
    std::atexit(removeInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeInput(data, size);
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(QString::fromLocal8Bit(inputPath), files);
    if (result.status != EsiLoadResult::Loaded) {
        fuzz_require(files.isEmpty(), "a refused file left a file record");
        return 0;
    }
    fuzz_require(files.size() == 1, "a loaded file did not give exactly one file record");

    const std::vector<unsigned char> exported = fuzz_export_all(files);
    fuzz_require_walkable_export(exported);
    fuzz_require_reimport(exported, fuzz_device_count(files));
    return 0;
}
