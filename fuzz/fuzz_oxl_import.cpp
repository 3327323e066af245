// Bytes as an OXL file: import, then export what was imported and import that again. The export of imported devices
// must be a well-formed file that the import takes back with every device.
#include "fuzz/fuzzsupport.h"

#include "oxl/oxlimport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FILE *stream = fuzz_read_stream(data, size);
    QVector<str_FilenameDevice> files;
    int errorCode = 1;
    const bool imported = device_writeoxltodevices(stream, QStringLiteral("fuzz.oxl"), files, &errorCode);
    std::fclose(stream);
    fuzz_require(imported ? errorCode == 0 : errorCode == -2, "import result and error code disagree");

    const std::vector<unsigned char> exported = fuzz_export_all(files);
    fuzz_require_walkable_export(exported);
    fuzz_require_reimport(exported, fuzz_device_count(files));
    return 0;
}
