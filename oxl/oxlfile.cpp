#include "oxl/oxlfile.h"

#include "oxl/oxlformat.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

FILE *OXL_open_file(const QString &path, const char *mode)
{
    if (path.isEmpty())
        return nullptr;
    return std::fopen(QFile::encodeName(path).constData(), mode);
}

QString OXL_dump_path(const QString &oxlPath)
{
    return oxlPath + QStringLiteral(".txt");
}

bool OXL_record_head_valid(std::int32_t type, std::int32_t length)
{
    return length >= 8 && type >= 0 && std::uint32_t(length) <= OXL_RECORD_SIZE_MAX;
}

namespace {

// Reads up to `count` bytes; fewer only at the end of the stream or on a read error.
std::size_t readUpTo(FILE *stream, unsigned char *data, std::size_t count, OxlFileShape &shape)
{
    errno = 0;
    const std::size_t got = std::fread(data, 1, count, stream);
    shape.size += std::int64_t(got);
    if (got < count && std::ferror(stream)) {
        shape.status = OxlFileShape::ReadFailed;
        shape.error = errno;
    }
    return got;
}

} // namespace

OxlFileShape OXL_file_shape(FILE *stream)
{
    OxlFileShape shape;
    if (!stream) {
        shape.status = OxlFileShape::ReadFailed;
        shape.error = EBADF;
        return shape;
    }
    std::rewind(stream);
    std::vector<unsigned char> body;
    bool closed = true; // nothing yet, or the last record was an END record
    for (;;) {
        unsigned char headBytes[8];
        const std::size_t got = readUpTo(stream, headBytes, sizeof headBytes, shape);
        if (shape.status == OxlFileShape::ReadFailed)
            return shape;
        if (got == 0)
            break;
        if (got < sizeof headBytes) {
            closed = false;
            break;
        }
        std::int32_t type = 0;
        std::int32_t length = 0;
        OxlByteReader(headBytes, sizeof headBytes)(type, length);
        if (!OXL_record_head_valid(type, length)) {
            shape.status = OxlFileShape::Malformed;
            shape.offset = shape.size - std::int64_t(sizeof headBytes);
            return shape;
        }
        body.resize(std::size_t(length) - sizeof headBytes);
        if (readUpTo(stream, body.data(), body.size(), shape) < body.size()) {
            if (shape.status == OxlFileShape::ReadFailed)
                return shape;
            closed = false;
            break;
        }
        closed = type == OXL_ITEM_END;
    }
    if (!closed)
        shape.status = OxlFileShape::CutOff;
    return shape;
}

QString OXL_malformed_head_text()
{
    return QStringLiteral("malformed OXL record head (a length below 8 or above the 16 MiB record limit, or a "
                          "negative type)");
}

QString OXL_file_shape_text(const OxlFileShape &shape)
{
    switch (shape.status) {
    case OxlFileShape::Complete:
        break;
    case OxlFileShape::ReadFailed:
        return QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(shape.error)));
    case OxlFileShape::Malformed:
        return OXL_malformed_head_text() + QStringLiteral(" at byte %1").arg(shape.offset);
    case OxlFileShape::CutOff:
        return QStringLiteral("cut off after %1 bytes").arg(shape.size);
    }
    return QString();
}
