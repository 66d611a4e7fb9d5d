// duv-compose: the command-line companion of DUV. It runs one RELOAD job of
// the comparison engine on two files, on this thread, and writes the
// composite to standard output exactly as the viewer's Save composite writes
// it, or with --annotate one descriptive line per composite line, or with
// --brief nothing: the exit status says whether the files' lines are equal.
//
// Exit status: 0 done (with --brief: equal lines); 1 with --brief, lines
// that differ; 2 for bad usage, a failed job (its failure text on standard
// error) or output that could not be written.
#include "arguments.h"
#include "folderoutput.h"
#include "output.h"
#include "project_version.h"

#include "engine/fullpath.h"
#include "engine/hashing.h"
#include "engine/jobhelper.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/pairing.h"
#include "engine/worker.h"
#include "host/base/base.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int exitDone = 0;
constexpr int exitDiffer = 1; // --brief: the files' lines are not the same
constexpr int exitFailed = 2;
constexpr HFILE standardOutput = 1;

char pathBufferA[PATH_MAX];
char pathBufferB[PATH_MAX];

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

// Makes the full path of one file name; a directory ends in '/', so that
// as FILE_B it is completed with FILE_A's name. A name that cannot become a
// full path is bad usage when it is too long (or the working folder is too
// deep for any full name); anything else is reported as is.
int takeName(const char* which, const char* name, char* path)
{
    APIRET failure = NO_ERROR;
    switch (fullPath(name, path, &failure)) {
    case FULL_PATH_FILE:
    case FULL_PATH_DIRECTORY:
    case FULL_PATH_MISSING: // the job says it cannot open it
        return exitDone;
    case FULL_PATH_TOO_LONG: {
        char problem[96];
        std::snprintf(problem, sizeof problem, "%s: path too long - must be less than %u bytes", which,
                      unsigned(maxPathLength));
        return badUsage(problem);
    }
    case FULL_PATH_FAILED:
        break;
    }
    std::fprintf(stderr, "duv-compose: can't make a full path of %s: %s\n", which, std::strerror(int(failure)));
    return exitFailed;
}

// Whether file A and file B of the last job hold the same lines in the same
// order under its options, compared line by line as scripts mean equal.
bool sameLinesInOrder()
{
    const LineNumber nA = lineCount[0];
    if (lineCount[1] != nA)
        return false;
    for (LineNumber line = 1; line <= nA; ++line)
        if (!sameLines(line, nA + line))
            return false;
    return true;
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
    if (arguments.folders) {
        int error = 0;
        const int status = compareFolderTrees(arguments, &error);
        return error == 0 ? status : writeFailed(error);
    }

    pathA = pathBufferA;
    pathB = pathBufferB;
    maxPathLength = PATH_MAX;
    if (int status = takeName("FILE_A", inputName(arguments.fileA), pathA); status != exitDone)
        return status;
    if (int status = takeName("FILE_B", inputName(arguments.fileB), pathB); status != exitDone)
        return status;

    // Nobody else posts it, so the job's cancellation tests always find it
    // reset and the job runs to its end.
    if (DosCreateEventSem(nullptr, &workEvent, 0, 0) != NO_ERROR) {
        std::fputs("duv-compose: can't create the job's event\n", stderr);
        return exitFailed;
    }
    // Changed lines are paired only for the output that shows them.
    pairingWanted = arguments.changes;
    // For benchmarks only: the whole job on one thread, to set against two.
    if (std::getenv("DUV_ONE_THREAD") != nullptr)
        twoThreadsFrom = oneThreadOnly;
    if (runComparison(RELOAD, arguments.options) != JOB_DONE) {
        std::fprintf(stderr, "%s\n", messageBuffer);
        return exitFailed;
    }

    if (arguments.brief)
        return sameLinesInOrder() ? exitDone : exitDiffer;
    int error = arguments.annotate || arguments.changes ? writeAnnotated(standardOutput, arguments.changes)
                                                        : writeComposite(standardOutput);
    // Some file systems report a failed write only when the file is closed.
    if (error == 0)
        error = int(DosClose(standardOutput));
    return error == 0 ? exitDone : writeFailed(error);
}
