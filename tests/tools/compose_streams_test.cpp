// duv-compose on inputs that are not regular files, as a shell gives them:
// process substitution, standard input through a pipe or a redirection, a
// FIFO written slowly, a /proc file whose size reads 0; both names "-" is
// bad usage; an endless pipe stops at the line limit and an endless device
// at the memory there is.
#include "compose_paths.h"
#include "compose_runner.h"
#include "engine/linenumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a bash script in folder with "$0" standing for duv-compose.
ComposeRun runShell(const std::string& script, const TempFolder& folder)
{
    const std::string command = "cd '" + folder.path() + "' && XDG_CONFIG_HOME='" + folder.path() +
                                "/.config' bash -c '" + script + "' '" + composeBinary +
                                "' > .shell-out 2> .shell-err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, readFile(folder.path() + "/.shell-out"),
            readFile(folder.path() + "/.shell-err")};
}

TEST(ComposeStreams, ShellInputsGiveTheCompositeOfTheFiles)
{
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", "one\ntwo\nthree\n");
    folder.file("b.txt", "one\nTWO\nthree\nfour\n");
    const ComposeRun plain = runCompose({"--annotate", "a.txt", "b.txt"}, folder.path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const char* scripts[] = {
        "\"$0\" --annotate <(cat a.txt) b.txt",
        "\"$0\" --annotate a.txt <(cat b.txt)",
        "\"$0\" --annotate <(cat a.txt) <(cat b.txt)",
        "cat a.txt | \"$0\" --annotate - b.txt",
        "\"$0\" --annotate a.txt - < b.txt",
        // The writer pauses before it writes and in the middle of a line.
        "mkfifo f; { sleep 0.2; printf \"one\\ntw\"; sleep 0.3; printf \"o\\nthree\\n\"; } > f & "
        "\"$0\" --annotate f b.txt; status=$?; wait; exit $status",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const ComposeRun run = runShell(script, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.err, "");
        std::remove((folder.path() + "/f").c_str());
    }
}

TEST(ComposeStreams, ProcFileEqualsItsCopy)
{
    TempFolder folder{"duv-compose"};
    folder.file("version", readFile("/proc/version"));
    const ComposeRun run = runCompose({"--brief", "/proc/version", "version"}, folder.path());
    EXPECT_EQ(run.status, 0) << "read as empty, it would differ from its copy";
}

TEST(ComposeStreams, ProblemsOfStreamsAreTold)
{
    TempFolder folder{"duv-compose"};
    folder.file("a.txt", "a\n");
    const ComposeRun both = runShell("\"$0\" - - < a.txt", folder);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("standard input ('-') can be only one of the two files"), std::string::npos)
        << both.err;

    const ComposeRun endless = runShell("\"$0\" <(yes) a.txt", folder);
    EXPECT_EQ(endless.status, 2);
    EXPECT_NE(endless.err.find(": too many lines - must be less than " + std::to_string(maxLines) + " in total"),
              std::string::npos)
        << endless.err;

    // A device that never ends fills what memory the process may have. Not
    // with AddressSanitizer: its shadow memory alone is terabytes of address
    // space, which no such limit allows.
#if !defined(__SANITIZE_ADDRESS__)
    const ComposeRun zeros = runCompose({"a.txt", "/dev/zero"}, folder.path(), StdoutKind::Captured, size_t(1) << 30);
    EXPECT_EQ(zeros.status, 2);
    EXPECT_EQ(zeros.err, "not enough memory to read /dev/zero\n");
#endif
}

} // namespace
