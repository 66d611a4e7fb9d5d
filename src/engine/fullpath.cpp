// Full paths of the files to compare: the host's full name of the given
// name, then a look at what it names, so that a directory can be marked with
// its trailing '/'.
#include "engine/fullpath.h"

#include "engine/loading.h"

#include <cerrno>
#include <cstring>

FullPathResult fullPath(const char* name, char* path, APIRET* failure)
{
    const APIRET rc = DosQueryPathInfo(name, FIL_QUERYFULLNAME, path, maxPathLength);
    if (rc == ERROR_BUFFER_OVERFLOW || rc == ENAMETOOLONG)
        return FULL_PATH_TOO_LONG;
    if (rc != NO_ERROR) {
        *failure = rc;
        return FULL_PATH_FAILED;
    }
    FILESTATUS3 status;
    if (DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) != NO_ERROR)
        return FULL_PATH_MISSING;
    if (!(status.attrFile & FILE_DIRECTORY))
        return FULL_PATH_FILE;
    const size_t length = std::strlen(path);
    if (path[length - 1] == '/')
        return FULL_PATH_DIRECTORY; // the root
    if (length + 2 > maxPathLength)
        return FULL_PATH_TOO_LONG;
    path[length] = '/';
    path[length + 1] = '\0';
    return FULL_PATH_DIRECTORY;
}

namespace {
constexpr char standardInputArgument[] = "-";
constexpr char standardInputName[] = "/dev/stdin";
} // namespace

const char* inputName(const char* argument)
{
    return std::strcmp(argument, standardInputArgument) == 0 ? standardInputName : argument;
}

bool bothStandardInput(const char* a, const char* b)
{
    return std::strcmp(a, standardInputArgument) == 0 && std::strcmp(b, standardInputArgument) == 0;
}
