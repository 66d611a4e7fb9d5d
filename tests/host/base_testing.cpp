// The descriptor check of base_testing.h.
#include "base_testing.h"

#include <fcntl.h>

bool isOpenDescriptor(int fd) {
    return fcntl(fd, F_GETFD) != -1;
}
