// Bytes as an ESI file, loaded through the fast tree and through Qt's DOM: both must give the same result (status,
// message, line and column), the same model and the same export.
#include "fuzz/fuzzsupport.h"

#include "esi/xmlparsing.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_use_input_file("fuzz-esi-trees");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = fuzz_write_input(data, size);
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
