// The few options of the command line. --help and --version are answered
// before anything else runs, so that they work without a display; unknown
// options are told once the toolkit has taken its own out.
#include "shell/usage.h"

#include "engine/fullpath.h"
#include "project_version.h"
#include "shell/labels.h"

#include <cstdio>
#include <cstring>

namespace {

// Goes to standard output ahead of helpText for --help, and to standard error below the message
// when usageProblem refuses the command line.
constexpr char usageLines[] = "Usage: duv [-L LABEL_A [-L LABEL_B]] [FILE_A [FILE_B]]\n"
                              "       duv [-L LABEL_A [-L LABEL_B]] -- FILE_A FILE_B\n"
                              "       duv FOLDER_A FOLDER_B\n";

constexpr char helpText[] =
    "\n"
    "Compares two text files line by line and shows the result in a window:\n"
    "file A, file B, or the composite that merges both. With fewer than two\n"
    "names the Open Files dialog asks for the files. When FILE_B is a\n"
    "directory, the file of FILE_A's name in it is compared. A name may be a\n"
    "pipe, such as <(git show HEAD:FILE), and '-' reads one file from\n"
    "standard input. A file that changes on disk is compared again. Two\n"
    "folders are listed side by side, and any pair of files in them opens.\n"
    "\n"
    "  -L TEXT, --label=TEXT\n"
    "              the title to show for file A (the first one) or file B\n"
    "              (the second) instead of its name\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          what follows are names, even those that start with '-'\n"
    "\n"
    "The options of Qt programs (such as -style NAME) are taken as Qt takes them.\n";

constexpr char labelOption[] = "--label=";

// An empty argument counts as a name too: its first character is already the NUL.
bool isOption(const char* argument)
{
    return argument[0] == '-' && argument[1] != '\0';
}

// Tells what is wrong with the command line, then the usage, on standard
// error; returns the status to end with.
int usageProblem(const char* format, const char* argument)
{
    std::fputs("duv: ", stderr);
    // The format must hold exactly one %s. The user's text goes in as its argument, so a '%' in it
    // prints as it stands.
    std::fprintf(stderr, format, argument);
    std::fputs("\n", stderr);
    std::fputs(usageLines, stderr);
    return unknownOptionStatus;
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

// Copying upwards is right because the toolkit only shortens its part, so no target lies beyond
// its source. With "duv -style X a -- b", dashes is 4 and argc 6; the toolkit leaves 2, entries 4
// to 6 move to 2 to 4, and the count becomes 4. Without "--" just the null moves.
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
    // Looked for afresh, since joinAfterToolkit may have moved the "--".
    const int dashes = firstDashes(*argc, argv);
    int labels = 0;
    // Names are packed down in place behind argv[0]; kept never passes i, so no unread argument is
    // overwritten.
    int kept = 1;
    for (int i = 1; i < dashes; ++i) {
        const char* label = nullptr;
        if (std::strcmp(argv[i], "-L") == 0 || std::strcmp(argv[i], "--label") == 0) {
            // Also true at the end of the arguments, where dashes equals argc; a "--" is never
            // taken as the text.
            if (i + 1 == dashes)
                return usageProblem("%s needs a text", argv[i]);
            // Taken without the isOption test, so a label may start with '-'.
            label = argv[++i];
        } else if (std::strncmp(argv[i], labelOption, sizeof labelOption - 1) == 0) {
            // sizeof counts the NUL, hence the - 1: "--label=Old" gives "Old".
            label = argv[i] + sizeof labelOption - 1;
        } else if (isOption(argv[i])) {
            return usageProblem("unknown option '%s'", argv[i]);
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        // Tested before the store, as fileLabels has just two places.
        if (labels == 2)
            return usageProblem("more than two labels: '%s'", label);
        fileLabels[labels++] = label;
    }
    // The first "--" goes; every argument after it is a name.
    for (int k = dashes + 1; k < *argc; ++k)
        argv[kept++] = argv[k];
    argv[kept] = nullptr;
    *argc = kept;
    // kept counts the program's name, so 3 means both names were given.
    if (kept >= 3 && bothStandardInput(argv[1], argv[2]))
        return usageProblem("%s", "standard input ('-') can be only one of the two files");
    return 0;
}
