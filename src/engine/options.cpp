// The job's copy of the comparison options, taken under the paths lock so
// that it never holds half of an option command's change.
#include "engine/options.h"

#include "engine/loading.h"
#include "shell/settings.h"

JobOptions jobOptions;

void takeJobOptions()
{
    lockPaths();
    jobOptions = JobOptions{settings.ignoreLeadingBlanks, settings.ignoreTrailingBlanks, settings.ignoreAllBlanks,
                            settings.caseSensitive, settings.interleaveUnmatched};
    unlockPaths();
}
