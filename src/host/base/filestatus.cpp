// The host's file status from a POSIX stat. Dates and times are packed the
// host's way (day, month, years since 1980; two-second units, minutes,
// hours) in local time; POSIX keeps no creation time, so the last write
// stands in for it. Directories carry FILE_DIRECTORY and files the owner
// cannot write FILE_READONLY.
#include "host/base/filestatus.h"

#include <ctime>

namespace {

constexpr int firstYear = 1980; // the packed year counts from here
constexpr int lastYear = firstYear + 127;
constexpr ULONG largestSize = 0xFFFFFFFFu;

// A time the packed form cannot hold is given as zero date and time.
void packTime(time_t seconds, FDATE* date, FTIME* time) {
    struct tm local;
    if (!localtime_r(&seconds, &local) || local.tm_year + 1900 < firstYear ||
        local.tm_year + 1900 > lastYear) {
        *date = {0};
        *time = {0};
        return;
    }
    date->value = static_cast<USHORT>(local.tm_mday | (local.tm_mon + 1) << 5 |
                                      (local.tm_year + 1900 - firstYear) << 9);
    time->value = static_cast<USHORT>(local.tm_sec / 2 | local.tm_min << 5 | local.tm_hour << 11);
}

ULONG clampSize(long long bytes) {
    return bytes > static_cast<long long>(largestSize) ? largestSize : static_cast<ULONG>(bytes);
}

} // namespace

void hostFillStatus(const struct stat& st, FILESTATUS3* status) {
    packTime(st.st_mtime, &status->fdateCreation, &status->ftimeCreation);
    packTime(st.st_atime, &status->fdateLastAccess, &status->ftimeLastAccess);
    packTime(st.st_mtime, &status->fdateLastWrite, &status->ftimeLastWrite);
    status->cbFile = clampSize(st.st_size);
    status->cbFileAlloc = clampSize(static_cast<long long>(st.st_blocks) * 512);
    status->attrFile = FILE_NORMAL;
    if (S_ISDIR(st.st_mode))
        status->attrFile |= FILE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        status->attrFile |= FILE_READONLY;
}
