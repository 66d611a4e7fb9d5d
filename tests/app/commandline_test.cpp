// The paths and the status start-up works out from the command line, for
// every shape of command line, and the path helpers under them.
#include "apptest.h"

#include "engine/loading.h"
#include "shell/paths.h"
#include "shell/problem.h"
#include "shell/smallheap.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test runs with its own folder as the current directory, holding a.txt, b.txt and the folder
// dir, so relative arguments have known full paths.
class CommandLineTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        writeFile("a.txt", "a\n");
        writeFile("b.txt", "b\n");
        makeFolder("dir");
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        // The current directory belongs to the whole process, so it is kept here and restored by
        // TearDown.
        previousDirectory = here;
        ASSERT_EQ(chdir(folder.c_str()), 0);
    }
    void TearDown() override
    {
        // Left before the fixture is destroyed, which removes the folder.
        ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
        AppTest::TearDown();
    }

    // Returns only the status. The paths arrive in pathA and pathB, and problems as message boxes,
    // so a test queues the answers before the call and reads the buffers after it.
    int status(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "duv");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The count includes the program's name but not the closing null: two files give 3.
        return pathsFromCommandLine(int(arguments.size()), argv.data());
    }

    std::string previousDirectory;
};

// Expected paths write out their "@" because some, such as "/" and "/dev/stdin", lie outside the
// test's folder.
struct CommandLineCase {
    const char* what;
    std::vector<std::string> arguments; // "@" stands for the test's folder
    int status;
    std::string pathA;                  // relative to the folder, "@/" prefix implied
    std::string pathB;
    std::vector<std::string> messages;  // problem boxes in order, "@" for the folder
};

// Replaces each "@" wherever it stands: with the folder /tmp/x, "Can't find @/gone" becomes "Can't
// find /tmp/x/gone". The inserted folder name is not searched again.
std::string expand(const std::string& text, const std::string& folder)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? folder : std::string(1, c);
    return out;
}

TEST_F(CommandLineTest, EveryShapeOfCommandLine)
{
    // Exactly maxPathLength characters, the shortest length that is refused: the terminator would
    // no longer fit the buffer.
    const std::string tooLong(maxPathLength, 'x');
    const std::string tooLongMessage = "path too long - must be less than " +
                                       std::to_string(maxPathLength) + " bytes";
    // A path that is missing or too long is replaced by the current directory, here "@/", and the
    // user is asked. A folder is accepted as file B beside a file A, but as file A it leads to the
    // question, or to PATH_FOLDERS when both are folders. A single file fills both paths.
    const CommandLineCase cases[] = {
        {"no argument", {}, PATH_ASK, "@/", "@/", {}},
        {"one existing file", {"a.txt"}, PATH_ASK, "@/a.txt", "@/a.txt", {}},
        {"two files", {"a.txt", "@/b.txt"}, PATH_OK, "@/a.txt", "@/b.txt", {}},
        {"a third argument is ignored", {"a.txt", "b.txt", "nothing"}, PATH_OK, "@/a.txt", "@/b.txt", {}},
        {"file and directory", {"a.txt", "dir"}, PATH_OK, "@/a.txt", "@/dir/", {}},
        {"directory with its slash", {"a.txt", "dir/"}, PATH_OK, "@/a.txt", "@/dir/", {}},
        {"directory first", {"dir", "b.txt"}, PATH_ASK, "@/dir/", "@/b.txt", {}},
        {"the root", {"/", "b.txt"}, PATH_ASK, "/", "@/b.txt", {}},
        {"two directories", {"dir", "."}, PATH_FOLDERS, "@/dir/", "@/", {}},
        {"directory and a missing one", {"dir", "gone"}, PATH_ASK, "@/dir/", "@/", {"Can't find @/gone"}},
        {"names normalised", {"./dir/../a.txt", "dir/./../b.txt"}, PATH_OK, "@/a.txt", "@/b.txt", {}},
        // A lone dash is standard input, read by its name.
        {"standard input as file A", {"-", "b.txt"}, PATH_OK, "/dev/stdin", "@/b.txt", {}},
        {"standard input as file B", {"a.txt", "-"}, PATH_OK, "@/a.txt", "/dev/stdin", {}},
        {"missing second file", {"a.txt", "missing.txt"}, PATH_ASK, "@/a.txt", "@/",
         {"Can't find @/missing.txt"}},
        {"missing first file", {"gone.txt", "b.txt"}, PATH_ASK, "@/", "@/b.txt", {"Can't find @/gone.txt"}},
        {"overlong first argument", {tooLong, "b.txt"}, PATH_ASK, "@/", "@/b.txt", {tooLongMessage}},
        {"overlong second argument", {"a.txt", tooLong}, PATH_ASK, "@/a.txt", "@/", {tooLongMessage}},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        forgetMessages();
        // One answer for each expected box. A further box finds no answer, reaches the modal hook
        // and fails the test in TearDown.
        answerMessageBoxes(std::vector<ULONG>(c.messages.size(), MBID_OK));
        // Cleared, so that a path left by the case before cannot pass for this one's result.
        std::memset(pathA, 0, maxPathLength);
        std::memset(pathB, 0, maxPathLength);
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(expand(argument, folder));
        // Must come first: this call fills the buffers and shows the boxes that the next checks
        // read.
        EXPECT_EQ(status(arguments), c.status);
        EXPECT_EQ(std::string(pathA), expand(c.pathA, folder));
        EXPECT_EQ(std::string(pathB), expand(c.pathB, folder));
        // Only the last box can be read back, which is enough while no case expects more than one.
        EXPECT_EQ(lastMessage(), c.messages.empty() ? "" : expand(c.messages.back(), folder));
    }
}

TEST_F(CommandLineTest, CurrentDirectoryEndsInASlash)
{
    ASSERT_EQ(currentDirectoryPath(pathA), 1);
    EXPECT_EQ(std::string(pathA), folder + "/");
    // The root already ends in its slash and must not get a second one. TearDown leaves this
    // directory again.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(currentDirectoryPath(pathA), 1);
    EXPECT_EQ(std::string(pathA), "/");
}

// resolvePath reads and rewrites the same buffer, so each case copies its input in and compares
// what is left. Repeated slashes shrink to one: "dir//" gives the same result as "dir".
TEST_F(CommandLineTest, ResolvePathKeepsTheRootAndMarksDirectories)
{
    const struct {
        std::string in;
        int status;
        std::string out;
        std::string message;
    } cases[] = {
        {"/", PATH_OK, "/", ""},
        {"//", PATH_OK, "/", ""},
        {"dir", PATH_OK, "@/dir/", ""},
        {"dir//", PATH_OK, "@/dir/", ""},
        {"@/a.txt", PATH_OK, "@/a.txt", ""},
        // Names are case-sensitive: there is no such file.
        {"A.TXT", PATH_ASK, "@/", "Can't find @/A.TXT"},
    };
    for (const auto& c : cases) {
        forgetMessages();
        // Queued only when a box is due, because an unused answer would be taken by the marker box
        // of the next case.
        if (!c.message.empty())
            answerMessageBoxes({MBID_OK});
        std::strcpy(pathA, expand(c.in, folder).c_str());
        EXPECT_EQ(resolvePath(pathA), c.status) << c.in;
        EXPECT_EQ(std::string(pathA), expand(c.out, folder)) << c.in;
        EXPECT_EQ(lastMessage(), expand(c.message, folder)) << c.in;
    }
}

TEST_F(CommandLineTest, SmallHeapFailureIsReportedAndReturnsNothing)
{
    answerMessageBoxes({MBID_OK});
    // 1u << 30 is 1073741824, the number the message must show.
    EXPECT_EQ(smallAlloc(1u << 30), nullptr);
    // rfind with position 0 finds the text only at the very start, so this checks a prefix and
    // leaves the error code after "rc=" open.
    EXPECT_EQ(lastMessage().rfind("can't allocate 1073741824 bytes rc=", 0), 0u) << lastMessage();
}

TEST_F(CommandLineTest, ApiErrorsNameTheCallAndTheNumber)
{
    answerMessageBoxes({MBID_OK});
    showApiError("GpiCreateLogFont");
    const std::string text = lastMessage();
    EXPECT_EQ(text.rfind("GpiCreateLogFont error number 0x", 0), 0u);
    // The prefix checked above is 32 characters long, so the search starts right after "0x": from
    // there to the end only lower-case hexadecimal digits may follow. The number itself is not
    // fixed.
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 32), std::string::npos) << text;
}

} // namespace
