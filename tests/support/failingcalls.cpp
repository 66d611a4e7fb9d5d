// The failing stand-ins of failingcalls.h.
#include "support/failingcalls.h"

#include <unistd.h>

#include <cerrno>

namespace support {

int failedErrno;

int failingOpen(const char*, int, mode_t)
{
    errno = failedErrno;
    return -1;
}

ssize_t failingWrite(int, const void*, size_t)
{
    errno = failedErrno;
    return -1;
}

int failingClose(int fd)
{
    ::close(fd);
    errno = failedErrno;
    return -1;
}

int failingRename(const char*, const char*)
{
    errno = failedErrno;
    return -1;
}

} // namespace support
