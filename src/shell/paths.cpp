// The two paths from the command line, and any name the user gives, made
// full names. A name that cannot be used is shown to the user with the
// reason, and the current directory is offered in its place, where the Open
// Files dialog starts.
#include "shell/paths.h"

#include "engine/fullpath.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "shell/problem.h"
#include "shell/smallheap.h"

#include <cstdio>
#include <cstring>

// Copies an argument into a path buffer whole. An argument that does not fit
// is refused: the user sees why and chooses in the Open Files dialog, which
// starts from the current directory.
int takeArgument(const char* argument, char* path)
{
    if (std::strlen(argument) >= maxPathLength) {
        showPathTooLong();
        return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
    }
    std::strcpy(path, argument);
    return resolvePath(path);
}

int endsWithSlash(const char* path)
{
    const size_t length = std::strlen(path);
    return length > 0 && path[length - 1] == '/';
}

int pathsFromCommandLine(int argc, char** argv)
{
    int status = argc < 2 ? (currentDirectoryPath(pathA) ? PATH_ASK : PATH_ABORT)
                          : takeArgument(inputName(argv[1]), pathA);
    if (status == PATH_ABORT)
        return status;
    if (argc < 3) {
        std::strcpy(pathB, pathA);
        return PATH_ASK;
    }
    status |= takeArgument(inputName(argv[2]), pathB);
    if (status == PATH_OK && endsWithSlash(pathA))
        return endsWithSlash(pathB) ? PATH_FOLDERS : PATH_ASK;
    // A directory as file A cannot be compared with a file: the user chooses one.
    return endsWithSlash(pathA) ? status | PATH_ASK : status;
}

int resolvePath(char* path)
{
    // Not messageBuffer: a drop resolves names while a comparison may own it.
    char text[messageBufferSize];
    APIRET failure = NO_ERROR;
    switch (fullPath(path, path, &failure)) {
    case FULL_PATH_FILE:
    case FULL_PATH_DIRECTORY:
        return PATH_OK;
    case FULL_PATH_MISSING:
        std::snprintf(text, sizeof text, "Can't find %s", path);
        showProblem(text);
        break;
    case FULL_PATH_TOO_LONG:
        // Also a current directory too deep for any full name below it.
        showPathTooLong();
        break;
    case FULL_PATH_FAILED:
        std::snprintf(text, sizeof text, "Cannot query %s", path);
        showProblem(text);
        return PATH_ASK;
    }
    return currentDirectoryPath(path) ? PATH_ASK : PATH_ABORT;
}

int currentDirectoryPath(char* path)
{
    char* directory = static_cast<char*>(smallAlloc(maxPathLength));
    if (directory == nullptr)
        return 0;
    ULONG disk, drives;
    DosQueryCurrentDisk(&disk, &drives);
    ULONG size = maxPathLength;
    // A current directory that cannot be had (removed, say) leaves the root.
    if (DosQueryCurrentDir(disk, directory, &size) != NO_ERROR)
        directory[0] = '\0';
    const size_t length = std::strlen(directory);
    // '/', the directory and its '/' must fit with the NUL.
    const int fits = length + 3 <= maxPathLength;
    if (fits)
        std::snprintf(path, maxPathLength, length > 0 ? "/%s/" : "/", directory);
    smallFree(directory, maxPathLength);
    if (!fits)
        showPathTooLong();
    return fits;
}
