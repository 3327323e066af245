#pragma once
// While an AsUnprivilegedUser lives, a test run as root runs as the user nobody (its saved user id stays root, to
// come back), so the permission bits of a file hold for it as for any user. On Windows a read-only file is read-only
// for every user: there the object does nothing and is always ok.

#if defined(_WIN32)

class AsUnprivilegedUser
{
public:
    bool ok() const { return true; }
};

#else

#include <unistd.h>

class AsUnprivilegedUser
{
public:
    AsUnprivilegedUser() : m_root(geteuid() == 0)
    {
        if (m_root)
            m_switched = setresuid(65534, 65534, 0) == 0;
    }
    ~AsUnprivilegedUser()
    {
        if (m_switched)
            (void)setresuid(0, 0, 0);
    }
    AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
    AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;
    bool ok() const { return !m_root || m_switched; }

private:
    bool m_root = false;
    bool m_switched = false;
};

#endif
