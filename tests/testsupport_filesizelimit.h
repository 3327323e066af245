#pragma once
// A lower file-size limit for this process while a FileSizeLimit lives, so that writes beyond `bytes` fail as on a
// full disk. Windows has no such limit: there `available` is false and the object does nothing.

#include <cstdint>

#if defined(_WIN32)

class FileSizeLimit
{
public:
    static constexpr bool available = false;
    explicit FileSizeLimit(std::int64_t) {}
};

#else

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit
{
public:
    static constexpr bool available = true;
    explicit FileSizeLimit(std::int64_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lower{rlim_t(bytes), m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

#endif
