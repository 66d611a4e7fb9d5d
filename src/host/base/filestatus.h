// Turns what POSIX stat reports into the host's file status record, shared
// by the file, path and directory-search services.
#pragma once

#include "host/base/base.h"

#include <sys/stat.h>

// Fills dates, times, sizes and attributes. A size that does not fit 32 bits
// is given as 0xFFFFFFFF: callers that need the exact size check st_size.
void hostFillStatus(const struct stat& st, FILESTATUS3* status);
