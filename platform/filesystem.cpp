#include "platform/filesystem.h"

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

} // namespace platform
