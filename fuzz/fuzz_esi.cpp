// Bytes as an ESI file, the whole way a dropped file goes: load (parse, read, derive), export every device, import
// the export. A loaded file must export to a well-formed OXL file that the import takes back with every device.
#include "fuzz/fuzzsupport.h"

#include "esi/xmlparsing.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_use_input_file("fuzz-esi");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QVector<str_FilenameDevice> files;
    const EsiLoadResult result = esi_load_file(fuzz_write_input(data, size), files);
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
