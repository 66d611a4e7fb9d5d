// duv-compose: the command-line companion of DUV. It runs one RELOAD job of
// the comparison engine on two files, on this thread, and writes the
// composite to standard output exactly as the viewer's Save composite writes
// it, or with --annotate one descriptive line per composite line.
//
// Exit status: 0 done; 2 for bad usage, a failed job (its failure text on
// standard error) or output that could not be written.
#include "arguments.h"
#include "output.h"
#include "project_version.h"

#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "host/base/base.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr int exitDone = 0;
constexpr int exitFailed = 2;
constexpr HFILE standardOutput = 1;

char pathBufferA[PATH_MAX];
char pathBufferB[PATH_MAX];

// Writes the absolute, normalised form of argument into path. With
// directoryAllowed, an existing directory gets a trailing '/' so that the job
// completes the path with file A's name. Returns NO_ERROR or the host's code.
APIRET resolveArgument(const char* argument, char* path, bool directoryAllowed)
{
    APIRET rc = DosQueryPathInfo(argument, FIL_QUERYFULLNAME, path, maxPathLength);
    if (rc != NO_ERROR)
        return rc;
    FILESTATUS3 status;
    if (!directoryAllowed || DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) != NO_ERROR ||
        !(status.attrFile & FILE_DIRECTORY))
        return NO_ERROR;
    size_t length = std::strlen(path);
    if (path[length - 1] == '/')
        return NO_ERROR;
    if (length + 2 > maxPathLength)
        return ERROR_BUFFER_OVERFLOW;
    path[length] = '/';
    path[length + 1] = '\0';
    return NO_ERROR;
}

int writeFailed(int error)
{
    std::fprintf(stderr, "duv-compose: can't write the output: %s\n", std::strerror(error));
    return exitFailed;
}

// Ends a run that printed through stdio: a failed flush fails the run.
int finishPrinted()
{
    return std::fflush(stdout) == 0 ? exitDone : writeFailed(errno);
}

int badUsage(const char* problem)
{
    std::fprintf(stderr, "duv-compose: %s\n%s\n", problem, usageHint);
    return exitFailed;
}

// A name that cannot become a full path is bad usage when it is too long;
// anything else (say, a current directory that is gone) is reported as is.
int unresolved(const char* which, APIRET rc)
{
    char problem[64];
    if (rc == ERROR_BUFFER_OVERFLOW || rc == ENAMETOOLONG) {
        std::snprintf(problem, sizeof problem, "%s is too long for a path", which);
        return badUsage(problem);
    }
    std::fprintf(stderr, "duv-compose: can't make a full path of %s: rc=%u\n", which, rc);
    return exitFailed;
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe must come back as a write error to report, not a signal.
    std::signal(SIGPIPE, SIG_IGN);

    Arguments arguments;
    char problem[256];
    switch (parseArguments(argc, argv, &arguments, problem, sizeof problem)) {
    case SHOW_HELP:
        std::fputs(usageText, stdout);
        return finishPrinted();
    case SHOW_VERSION:
        std::printf("duv-compose %s\n", projectVersion);
        return finishPrinted();
    case BAD_USAGE:
        return badUsage(problem);
    case RUN_JOB:
        break;
    }

    pathA = pathBufferA;
    pathB = pathBufferB;
    maxPathLength = PATH_MAX;
    if (APIRET rc = resolveArgument(arguments.fileA, pathA, false); rc != NO_ERROR)
        return unresolved("FILE_A", rc);
    if (APIRET rc = resolveArgument(arguments.fileB, pathB, true); rc != NO_ERROR)
        return unresolved("FILE_B", rc);

    // Nobody else posts it, so the job's cancellation tests always find it
    // reset and the job runs to its end.
    if (DosCreateEventSem(nullptr, &workEvent, 0, 0) != NO_ERROR) {
        std::fputs("duv-compose: can't create the job's event\n", stderr);
        return exitFailed;
    }
    if (runComparison(RELOAD) != JOB_DONE) {
        std::fprintf(stderr, "%s\n", messageBuffer);
        return exitFailed;
    }

    int error = arguments.annotate ? writeAnnotated(standardOutput) : writeComposite(standardOutput);
    // Some file systems report a failed write only when the file is closed.
    if (error == 0)
        error = int(DosClose(standardOutput));
    return error == 0 ? exitDone : writeFailed(error);
}
