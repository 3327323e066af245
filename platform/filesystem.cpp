#include "platform/filesystem.h"

#include <algorithm>
#include <cerrno>

// What an open file is on every system: a handle of its own, closed with it and handed on when it moves.
namespace platform {

OpenFile::~OpenFile()
{
    close();
}

OpenFile::OpenFile(OpenFile &&other) noexcept : m_handle(other.m_handle)
{
    other.m_handle = -1;
}

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    if (this != &other) {
        close();
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

bool OpenFile::writeAt(const QByteArray &bytes, std::int64_t offset)
{
    const char *data = bytes.constData();
    std::int64_t left = bytes.size();
    while (left > 0) {
        const std::int64_t written = writeSomeAt(data, left, offset);
        if (written == 0)
            errno = EIO; // no progress and no error: never retried forever
        if (written <= 0)
            return false;
        data += written;
        left -= written;
        offset += written;
    }
    return true;
}

bool OpenFile::readAll(QByteArray *bytes, std::int64_t limit) const
{
    const std::int64_t size = std::min(facts().size, limit);
    bytes->resize(int(size));
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t got = readSomeAt(bytes->data() + done, size - done, done);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    bytes->resize(int(done));
    return true;
}

} // namespace platform
