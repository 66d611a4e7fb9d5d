// Dropped files. The names are settled in buffers of their own first, by the
// same resolution as the command line's, so that a name that cannot be used
// leaves both paths as they were; only then is the user asked about an
// edited composite and the comparison started. Unlike Open, whose dialog is
// the user's deliberate choice, a drop asks before it throws edits away,
// since a drop can happen by mistake.
#include "commands/drop.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "shell/paths.h"
#include "shell/smallheap.h"

#include <cstring>

namespace {

constexpr ULONG mostFiles = 2;

const DRAGFILES* filesOf(MPARAM mp1)
{
    const auto* files = static_cast<const DRAGFILES*>(PVOIDFROMMP(mp1));
    return files != nullptr && files->cFiles >= 1 && files->cFiles <= mostFiles ? files : nullptr;
}

} // namespace

MRESULT dragOverMessage(MPARAM mp1)
{
    return MRFROMSHORT(filesOf(mp1) != nullptr ? DOR_DROP : DOR_NEVERDROP);
}

MRESULT dropMessage(MPARAM mp1)
{
    const DRAGFILES* files = filesOf(mp1);
    if (files == nullptr)
        return 0;
    char* a = static_cast<char*>(smallAlloc(maxPathLength));
    char* b = a != nullptr ? static_cast<char*>(smallAlloc(maxPathLength)) : nullptr;
    if (b != nullptr) {
        const bool both = files->cFiles == mostFiles;
        bool usable = both ? takeArgument(files->papszNames[0], a) == PATH_OK &&
                                 takeArgument(files->papszNames[1], b) == PATH_OK
                           : takeArgument(files->papszNames[0], b) == PATH_OK;
        // A directory can stand for file B (the file of A's name there), never for file A.
        if (usable && both && endsWithSlash(a)) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            usable = false;
        }
        if (usable && confirmDiscardEdits()) {
            lockPaths();
            if (both)
                std::strcpy(pathA, a);
            std::strcpy(pathB, b);
            unlockPaths();
            compositeEdited = 0;
            startComparison(RELOAD);
        }
        smallFree(b, maxPathLength);
    }
    if (a != nullptr)
        smallFree(a, maxPathLength);
    return 0;
}
