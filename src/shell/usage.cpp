// The few options of the command line. --help and --version are answered
// before anything else runs, so that they work without a display; unknown
// options are told once the toolkit has taken its own out.
#include "shell/usage.h"

#include "project_version.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char usageLines[] = "Usage: duv [FILE_A [FILE_B]]\n"
                              "       duv -- FILE_A FILE_B\n";

constexpr char helpText[] =
    "\n"
    "Compares two text files line by line and shows the result in a window:\n"
    "file A, file B, or the composite that merges both. With fewer than two\n"
    "names the Open Files dialog asks for the files. When FILE_B is a\n"
    "directory, the file of FILE_A's name in it is compared.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          what follows are names, even those that start with '-'\n"
    "\n"
    "The options of Qt programs (such as -style NAME) are taken as Qt takes them.\n";

bool isOption(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

} // namespace

int answerOptions(int argc, char** argv)
{
    for (int i = 1; i < firstDashes(argc, argv); ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usageLines, stdout);
            std::fputs(helpText, stdout);
            return 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("duv %s\n", projectVersion);
            return 1;
        }
    }
    return 0;
}

int firstDashes(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0)
            return i;
    return argc;
}

int joinAfterToolkit(int toolkitArgc, int dashes, int argc, char** argv)
{
    // The terminating null moves with the rest.
    for (int k = dashes; k <= argc; ++k)
        argv[toolkitArgc + k - dashes] = argv[k];
    return toolkitArgc + argc - dashes;
}

int takeOptions(int* argc, char** argv)
{
    if (answerOptions(*argc, argv))
        return 1;
    const int dashes = firstDashes(*argc, argv);
    for (int i = 1; i < dashes; ++i) {
        if (isOption(argv[i])) {
            std::fprintf(stderr, "duv: unknown option '%s'\n", argv[i]);
            std::fputs(usageLines, stderr);
            return unknownOptionStatus;
        }
    }
    if (dashes < *argc) {
        for (int k = dashes; k < *argc; ++k)
            argv[k] = argv[k + 1];
        --*argc;
    }
    return 0;
}
