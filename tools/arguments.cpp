// Command-line parsing for duv-compose. Options may stand anywhere among the
// file names; "--" ends them, so a file name may begin with '-'. Each on/off
// option names one comparison option, which starts from the engine's
// defaults: the tool never reads the user profile.
#include "arguments.h"

#include "engine/fullpath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Ties an option's spelling to the member it sets, so parseOnOff can write any of them through one
// assignment. The member pointer's type means only uint16_t fields of JobOptions can be listed.
struct OnOffOption {
    const char* name;               // without its leading "--"
    uint16_t JobOptions::*field;    // option field it sets to 0 or 1
};

// A new on/off option needs just a row here to be parsed, but usageText repeats the names and
// defaults by hand and must be changed with it.
constexpr OnOffOption onOffOptions[] = {
    {"ignore-leading-blanks", &JobOptions::ignoreLeadingBlanks},
    {"ignore-trailing-blanks", &JobOptions::ignoreTrailingBlanks},
    {"ignore-all-blanks", &JobOptions::ignoreAllBlanks},
    {"case-sensitive", &JobOptions::caseSensitive},
    {"interleave-unmatched", &JobOptions::interleaveUnmatched},
};

// Sets the on/off option named by text ("name=on", "name=off"). Returns 1 when
// text names such an option with a valid value, 0 when it names none, and
// -1 (with the problem written) when the name is right and the value wrong.
int parseOnOff(const char* text, JobOptions* options, char* problem, size_t problemSize)
{
    // For "case-sensitive=off" the '=' stands at offset 14, so the name is the first 14 characters
    // and the value starts at 15. Without '=' the whole text counts as the name, so a bare
    // "--case-sensitive" is still recognised and told that it needs a value.
    const char* equals = std::strchr(text, '=');
    size_t nameLength = equals ? size_t(equals - text) : std::strlen(text);
    for (const OnOffOption& option : onOffOptions) {
        // The length test has to come with strncmp: "case=on" gives a length of 4, and the first 4
        // characters alone would match "case-sensitive".
        if (std::strlen(option.name) != nameLength || std::strncmp(text, option.name, nameLength) != 0)
            continue;
        // The value must be exactly "on" or "off" in lower case; "ON", "1" and an empty value fall
        // through to the message below.
        if (equals && std::strcmp(equals + 1, "on") == 0) {
            options->*option.field = 1;
            return 1;
        }
        if (equals && std::strcmp(equals + 1, "off") == 0) {
            options->*option.field = 0;
            return 1;
        }
        // The name matched but the value did not, so the search stops with a message specific to
        // this option. The -1 tells parseArguments to keep it.
        std::snprintf(problem, problemSize, "--%s needs =on or =off", option.name);
        return -1;
    }
    // Here problem is left unwritten; the caller supplies the "unknown option" text.
    return 0;
}

} // namespace

// The bracketed defaults are plain text, not taken from defaultJobOptions, so the two must be kept
// in step. Backslashes are doubled for the compiler: four in the source print as the two that a
// backslash in PATH becomes.
const char usageText[] =
    "usage: duv-compose [options] FILE_A FILE_B\n"
    "       duv-compose --folders [--all-rows] [--all] DIR_A DIR_B\n"
    "\n"
    "Compares FILE_A with FILE_B line by line and writes their composite to\n"
    "standard output: every line of both files once, matched lines once, each\n"
    "line with its own bytes (a last line without a line end gets its file's\n"
    "when another line follows it). When FILE_B names a directory, the file\n"
    "of FILE_A's name in it is compared. A name may be a pipe, such as\n"
    "<(git show HEAD:FILE), and '-' reads one file from standard input.\n"
    "\n"
    "Options (defaults in brackets; the user profile is not read):\n"
    "  --ignore-leading-blanks=on|off   blanks before a line's text   [off]\n"
    "  --ignore-trailing-blanks=on|off  blanks after a line's text    [off]\n"
    "  --ignore-all-blanks=on|off       every blank in a line          [on]\n"
    "  --case-sensitive=on|off          A..Z differ from a..z          [on]\n"
    "  --interleave-unmatched=on|off    alternate unmatched lines     [off]\n"
    "  --annotate    one line per composite line instead:\n"
    "                FILE NUMBER COLOUR BACKGROUND PARTNER<TAB>TEXT\n"
    "                FILE is A or B, NUMBER the line's number in its file,\n"
    "                PARTNER its partner's number in the other file (0: none)\n"
    "  --changes     the annotated listing with two more fields before the TAB:\n"
    "                PAIRED the number of the changed line of the other file\n"
    "                this unmatched line is paired with (0: none), CHANGED its\n"
    "                changed characters as columns FIRST-LAST joined by ','\n"
    "                ('-': none); a column is a character, from 1\n"
    "  --brief       no output; exit 0 when the files have equal lines under\n"
    "                the options, 1 when they differ\n"
    "  -L TEXT, --label=TEXT\n"
    "                accepted and ignored, so that the command line that labels\n"
    "                the files for duv serves both programs\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Exit status: 0 done, 2 bad usage or a failed comparison; with --brief,\n"
    "0 equal lines, 1 lines that differ, 2 trouble.\n"
    "\n"
    "--folders compares the trees DIR_A and DIR_B byte for byte and writes\n"
    "one line per relative path that differs, in the order a list shows them\n"
    "(folders first at each level, then by name):\n"
    "    STATE<TAB>PATH            PATH ends in '/' for a folder\n"
    "    unreadable<TAB>PATH<TAB>A: REASON; B: REASON   (the sides that failed)\n"
    "STATE is same, changed, only-a, only-b, kind (a folder on one side,\n"
    "something else on the other) or unreadable; a folder that holds a\n"
    "difference is changed. In PATH, a backslash, TAB, LF or CR is written as\n"
    "\\\\, \\t, \\n or \\r. Symbolic links are followed (never round a loop); one\n"
    "that leads nowhere is compared by its text.\n"
    "  --all-rows    list the paths that are the same too\n"
    "  --all         include .git, .hg and .svn\n"
    "Exit status: 0 the trees agree, 1 they differ, 2 trouble (a folder that\n"
    "cannot be read, an unreadable path: the list is still written).\n";

// Carries no newline of its own, since badUsage in duv-compose.cpp adds one after it.
const char usageHint[] = "usage: duv-compose [options] FILE_A FILE_B (duv-compose --help tells more)";

namespace {

// The comparison of two trees writes a list of its own and compares bytes:
// neither the other output forms nor the line options have a meaning there.
bool checkFolderOptions(const Arguments* arguments, bool lineOption, char* problem, size_t problemSize)
{
    // Without --folders the two list options are refused rather than ignored. When both were
    // given, only --all-rows is named.
    if (!arguments->folders) {
        if (!arguments->allRows && !arguments->allEntries)
            return true;
        std::snprintf(problem, problemSize, "%s needs --folders", arguments->allRows ? "--all-rows" : "--all");
        return false;
    }
    // Only the first conflict in the order below is reported: "--folders --brief --annotate"
    // complains about --annotate.
    if (arguments->annotate || arguments->changes || arguments->brief || lineOption) {
        std::snprintf(problem, problemSize, "--folders compares bytes: %s does not apply",
                      arguments->annotate  ? "--annotate"
                      : arguments->changes ? "--changes"
                      : arguments->brief   ? "--brief"
                                           : "a line option");
        return false;
    }
    return true;
}

} // namespace

// Makes one pass from left to right, then checks what depends on the whole line, because options
// may follow the names. --help and --version return at once, so a mistake after them goes
// unnoticed while one before them wins. On BAD_USAGE the record may be partly filled. fileA and
// fileB point into argv, not at copies, so argv must outlive the record. The initialiser below is
// positional and must follow the member order of Arguments.
ArgumentsVerdict parseArguments(int argc, char** argv, Arguments* arguments, char* problem,
                                size_t problemSize)
{
    *arguments = Arguments{defaultJobOptions, false, false, false, false, false, false, nullptr, nullptr};
    // Once set, each later argument is a name, even a second "--": "-- -x b" makes "-x" file A.
    bool optionsEnded = false;
    // Remembers that an on/off option was given at all. The options record can't show it, as
    // "--ignore-all-blanks=on" leaves the default value in place.
    bool lineOption = false;
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // A lone "-" fails the second character test and is taken as a name, standing for standard
        // input. An empty argument also passes by here and is refused below.
        if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            if (std::strcmp(argument, "--") == 0) {
                optionsEnded = true;
                continue;
            }
            if (std::strcmp(argument, "--help") == 0)
                return SHOW_HELP;
            if (std::strcmp(argument, "--version") == 0)
                return SHOW_VERSION;
            if (std::strcmp(argument, "--annotate") == 0) {
                arguments->annotate = true;
                continue;
            }
            if (std::strcmp(argument, "--changes") == 0) {
                arguments->changes = true;
                continue;
            }
            if (std::strcmp(argument, "--brief") == 0) {
                arguments->brief = true;
                continue;
            }
            if (std::strcmp(argument, "--folders") == 0) {
                arguments->folders = true;
                continue;
            }
            if (std::strcmp(argument, "--all-rows") == 0) {
                arguments->allRows = true;
                continue;
            }
            if (std::strcmp(argument, "--all") == 0) {
                arguments->allEntries = true;
                continue;
            }
            // A label is duv's title for a file; the output has none.
            if (std::strncmp(argument, "--label=", 8) == 0)
                continue;
            // The next argument is consumed unseen, whatever it looks like: in "-L --brief A B"
            // the label is "--brief" and the option is not set. The increment also detects a label
            // missing at the end of the line.
            if (std::strcmp(argument, "-L") == 0 || std::strcmp(argument, "--label") == 0) {
                if (++i == argc) {
                    std::snprintf(problem, problemSize, "%s needs a text", argument);
                    return BAD_USAGE;
                }
                continue;
            }
            // The pointer is moved past "--" because the table holds bare names. A single-dash
            // word such as "-x" skips the table and counts as unknown.
            int onOff = argument[1] == '-' ? parseOnOff(argument + 2, &arguments->options, problem, problemSize) : 0;
            lineOption |= onOff == 1;
            if (onOff == 1)
                continue;
            // Only 0 gets this text; writing it for -1 too would replace the message parseOnOff
            // has already put in problem.
            if (onOff == 0)
                std::snprintf(problem, problemSize, "unknown option %s", argument);
            return BAD_USAGE;
        }
        if (argument[0] == '\0') {
            std::snprintf(problem, problemSize, "empty file name");
            return BAD_USAGE;
        }
        // Checked before storing, since a third name would otherwise overwrite fileB.
        if (names == 2) {
            std::snprintf(problem, problemSize, "too many file names: %s", argument);
            return BAD_USAGE;
        }
        (names++ == 0 ? arguments->fileA : arguments->fileB) = argument;
    }
    // Comes before the count of names, so "--all" on its own reports that it needs --folders, not
    // that files are missing.
    if (!checkFolderOptions(arguments, lineOption, problem, problemSize))
        return BAD_USAGE;
    if (names < 2) {
        if (arguments->folders)
            std::snprintf(problem, problemSize, names == 0 ? "missing DIR_A and DIR_B" : "missing DIR_B");
        else
            std::snprintf(problem, problemSize, names == 0 ? "missing FILE_A and FILE_B" : "missing FILE_B");
        return BAD_USAGE;
    }
    // Both pointers are set by now, because fewer than two names has already returned. The test
    // applies to --folders as well.
    if (bothStandardInput(arguments->fileA, arguments->fileB)) {
        std::snprintf(problem, problemSize, "standard input ('-') can be only one of the two files");
        return BAD_USAGE;
    }
    return RUN_JOB;
}
