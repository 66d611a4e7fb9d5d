// The command line's labels for the two files and the files they label.
#include "shell/labels.h"

#include <climits>
#include <cstdio>
#include <cstring>

const char* fileLabels[2];

namespace {

// The full paths of the files first compared; empty until then.
char labelledPaths[2][PATH_MAX];

} // namespace

void noteComparedFiles(const char* a, const char* b)
{
    const char* paths[2] = {a, b};
    for (int file = 0; file < 2; ++file)
        if (fileLabels[file] != nullptr && labelledPaths[file][0] == '\0')
            std::snprintf(labelledPaths[file], sizeof labelledPaths[file], "%s", paths[file]);
}

const char* fileTitle(int file, const char* path)
{
    const bool labelled = fileLabels[file] != nullptr && std::strcmp(labelledPaths[file], path) == 0;
    return labelled ? fileLabels[file] : path;
}
