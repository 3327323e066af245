#include "oxl/oxlsink.h"

bool OxlStreamSink::write(const void *data, std::size_t size)
{
    // A stream in error takes nothing more: fwrite can claim bytes an unbuffered stream failed to pass on.
    return size == 0 || (std::fwrite(data, size, 1, m_stream) == 1 && !std::ferror(m_stream));
}

bool OxlStreamSink::finish()
{
    return std::fflush(m_stream) == 0 && !std::ferror(m_stream);
}

bool OxlByteSink::write(const void *data, std::size_t size)
{
    m_bytes.append(static_cast<const char *>(data), int(size));
    return true;
}
