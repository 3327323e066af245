// Bytes as an OXL file for the text dump. Whatever the record heads claim, the dump ends and writes no more than the
// file's words, the head lines and at most one record of the readers' size limit in missing words.
#include "fuzz/fuzzsupport.h"

#include "oxl/oxldump.h"
#include "oxl/oxlformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FILE *in = fuzz_read_stream(data, size);
    std::size_t written = 0;
    FILE *out = fuzz_counting_sink(&written);
    int errorCode = 1;
    OXL_write_log_devices(out, in, &errorCode);
    std::fclose(out);
    std::fclose(in);
    fuzz_require(errorCode == 0, "the dump changed its error code");

    // Per record a head line of at most ~90 characters; per word of the file at most "ffffffff \t"; a record that
    // claims more than the file holds prints "0 \t" for each missing word, and only the last record can do that.
    const std::size_t records = size / 8 + 1;
    const std::size_t bound = 32 + records * 96 + (size / 4) * 10 + (OXL_RECORD_SIZE_MAX / 4) * 3;
    fuzz_require(written <= bound, "the dump writes out of proportion to the file");
    return 0;
}
