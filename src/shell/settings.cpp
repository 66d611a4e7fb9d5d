// The process-wide settings record, initialised with its defaults before
// anything runs; start-up reads the stored copy over it.
#include "shell/settings.h"

Settings settings = defaultSettings;

JobOptions comparisonOptions()
{
    return JobOptions{settings.ignoreLeadingBlanks, settings.ignoreTrailingBlanks, settings.ignoreAllBlanks,
                      settings.caseSensitive, settings.interleaveUnmatched};
}
