// Stand-ins for entries of the base services' call table (host/base/syscalls.h)
// that fail at once with the error the test puts in failedErrno, as a full
// disk, a refused folder or a device that breaks makes the real calls fail.
// A test installs one with hostSetSyscall and puts the real calls back with
// hostResetSyscalls.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace support {

extern int failedErrno;

int failingOpen(const char* path, int flags, mode_t mode);
ssize_t failingWrite(int fd, const void* buffer, size_t count);
// Closes fd first, as a close that reports an error still frees the descriptor.
int failingClose(int fd);
int failingRename(const char* from, const char* to);

} // namespace support
