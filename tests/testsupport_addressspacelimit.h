#pragma once
// While an AddressSpaceLimit lives, the process may map no more than it maps now and `headroom` bytes more, so a
// load or a save of a few megabytes runs out of memory. (AddressSanitizer reserves far more than any such limit
// leaves: its builds skip the tests that need one.) Windows has no such limit for a process: there `available` is
// false and the object does nothing.

#include <cstdint>

#if defined(_WIN32)

class AddressSpaceLimit
{
public:
    static constexpr bool available = false;
    explicit AddressSpaceLimit(std::uint64_t) {}
};

#else

#include <QFile>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

class AddressSpaceLimit
{
public:
    static constexpr bool available = true;
    explicit AddressSpaceLimit(std::uint64_t headroom)
    {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        m_oldLimit = limit.rlim_cur;
        QFile status(QStringLiteral("/proc/self/statm"));
        status.open(QIODevice::ReadOnly);
        const rlim_t mapped =
            rlim_t(status.readAll().split(' ').value(0).toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
        limit.rlim_cur = std::min<rlim_t>(mapped + headroom, limit.rlim_max);
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit()
    {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = m_oldLimit;
        setrlimit(RLIMIT_AS, &limit);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    rlim_t m_oldLimit = 0;
};

#endif
