// The few options of the command line. They are answered before anything
// else runs, so that `duv --help` works without a display.
#include "shell/usage.h"

#include "project_version.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char usageText[] =
    "Usage: duv [FILE_A [FILE_B]]\n"
    "       duv -- FILE_A FILE_B\n"
    "\n"
    "Compares two text files line by line and shows the result in a window:\n"
    "file A, file B, or the composite that merges both. With fewer than two\n"
    "names the Open Files dialog asks for the files. When FILE_B is a\n"
    "directory, the file of FILE_A's name in it is compared.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          what follows are names, even those that start with '-'\n";

} // namespace

int takeOptions(int* argc, char** argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usageText, stdout);
            return 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("duv %s\n", projectVersion);
            return 1;
        }
        if (std::strcmp(argv[i], "--") == 0) {
            // The rest moves down one place, the terminating null with it.
            for (int k = i; k < *argc; ++k)
                argv[k] = argv[k + 1];
            --*argc;
            return 0;
        }
    }
    return 0;
}
