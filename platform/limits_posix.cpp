// Process limits on POSIX systems.
#include "platform/limits.h"

#include <csignal>

namespace platform {

void failWritesPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
