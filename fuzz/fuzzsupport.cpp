/*
 * Carries a target's bytes into the OXL functions and aborts at the first check that fails. An
 * input becomes a stream or a file, the imported devices are exported to memory, and two checks
 * walk that export and import it again. The input file's path is shared state: fuzz_use_input_file
 * must set it before fuzz_write_input opens it. A stream handed to a caller is the caller's to
 * close.
 */
#include "fuzz/fuzzsupport.h"

#include "oxl/oxlexport.h"
#include "oxl/oxlformat.h"
#include "oxl/oxlimport.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

QByteArray inputPath;

void removeInput()
{
    unlink(inputPath.constData());
}

} // namespace

void fuzz_use_input_file(const char *target)
{
    const char *directory = std::getenv("TMPDIR");
    inputPath = QByteArray(directory && *directory ? directory : "/tmp") + "/oxl-" + target + "-" +
                QByteArray::number(qint64(getpid())) + ".xml";
    // Registered after inputPath is constructed, so a normal exit runs removeInput before it
    // destroys the path. An abort skips both and leaves the last input on disk.
    std::atexit(removeInput);
}

QString fuzz_write_input(const std::uint8_t *data, std::size_t size)
{
    // Opening with "w" truncates, so no tail of a longer earlier input survives.
    FILE *file = std::fopen(inputPath.constData(), "wb");
    fuzz_require(file != nullptr, "cannot write the input file");
    fuzz_require(std::fwrite(data, 1, size, file) == size, "cannot write the input file");
    std::fclose(file);
    return QString::fromLocal8Bit(inputPath);
}

FILE *fuzz_read_stream(const std::uint8_t *data, std::size_t size)
{
    // fmemopen refuses an empty buffer; an empty file reads as /dev/null does.
    if (size == 0)
        return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
}

namespace {

ssize_t countWrite(void *cookie, const char *, size_t size)
{
    *static_cast<std::size_t *>(cookie) += size;
    // Reporting the full size keeps stdio from taking the call for a short write, which it treats
    // as an error.
    return ssize_t(size);
}

} // namespace

FILE *fuzz_counting_sink(std::size_t *written)
{
    *written = 0;
    cookie_io_functions_t functions{};
    functions.write = countWrite;
    // The stream buffers, so *written is complete only after a flush or fclose, and the counter
    // must outlive the stream.
    return fopencookie(written, "w", functions);
}

std::vector<unsigned char> fuzz_export_all(const QVector<str_FilenameDevice> &files)
{
    QVector<QPair<int, int>> positions;
    for (int f = 0; f < files.size(); ++f) {
        for (int d = 0; d < files[f].device.size(); ++d)
            positions.append({f, d});
    }
    char *buffer = nullptr;
    std::size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    fuzz_require(stream != nullptr, "open_memstream failed");
    int errorCode = 0;
    const bool written =
        OXL_write_devices(stream, files, positions, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), &errorCode);
    // open_memstream makes buffer and size valid only at a flush or close, so this has to come
    // before the copy.
    std::fclose(stream);
    fuzz_require(written, "OXL_write_devices failed on a memory stream");
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

int fuzz_device_count(const QVector<str_FilenameDevice> &files)
{
    int count = 0;
    for (const auto &file : files)
        count += file.device.size();
    return count;
}

void fuzz_require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void fuzz_require_walkable_export(const std::vector<unsigned char> &bytes)
{
    std::size_t position = 0;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    while (position < bytes.size()) {
        fuzz_require(bytes.size() - position >= 8, "export ends inside a record head");
        OxlByteReader(bytes.data() + position, 8)(type, size);
        // This check also guarantees progress: a size of 0 would leave position where it is and
        // the loop would not end.
        fuzz_require(size >= 12, "export holds a record shorter than 12 bytes");
        fuzz_require(size <= OXL_RECORD_SIZE_MAX, "export holds a record the readers refuse");
        fuzz_require(size <= bytes.size() - position, "export holds a record longer than the rest of the file");
        position += size;
    }
    // Both variables still hold the last record's head; an empty export leaves them at 0 and fails
    // on the size.
    fuzz_require(type == OXL_ITEM_END && size == oxlWireSize<struct_OXL_ItemEnd>(), "export does not end with END");
}

void fuzz_require_reimport(const std::vector<unsigned char> &bytes, int expectedDevices)
{
    FILE *stream = fuzz_read_stream(bytes.data(), bytes.size());
    QVector<str_FilenameDevice> files;
    // Starts nonzero, so an import that succeeds without setting it to 0 fails the check below.
    int errorCode = 1;
    const bool imported = device_writeoxltodevices(stream, QStringLiteral("reimport.oxl"), files, &errorCode);
    std::fclose(stream);
    fuzz_require(imported && errorCode == 0, "an export is refused by the import");
    if (expectedDevices == 0)
        return;
    fuzz_require(files.size() == 1, "an export is not imported as one file entry");
    fuzz_require(files.first().device.size() == expectedDevices, "the import loses or invents devices of an export");
}
