// Saving the composite through the save-as dialog (answered by script, and
// once by its own buttons): the bytes written for edited and unedited
// composites, a longer file replaced, a file's mode, links and names kept,
// failures of each step reported with the old file intact and the edits
// still marked, and the save question on exit.
#include "editfixture.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "host/base/syscalls.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "viewer/layout.h"
#include "viewer/marking.h"
#include "support/failingcalls.h"
#include "support/printing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using support::PrintTo;

using support::failedErrno;
using support::failingClose;
using support::failingOpen;
using support::failingRename;
using support::failingWrite;

class SaveTest : public EditTest {
protected:
    void TearDown() override
    {
        hostResetSyscalls();
        EditTest::TearDown();
    }
    // Saves through the Save composite command into the named file.
    void saveAs(const std::string& path)
    {
        hostTestScriptFileDialog(path.c_str());
        command(IDM_SAVE);
    }
    // Pastes a line after the first composite line: an edit.
    static void pasteLine(const char* text)
    {
        hostTestSetClipboardText(text);
        command(IDM_PASTE);
    }
    // Every file in the test's folder (not a link to one), the fixtures aside.
    std::vector<std::string> savedFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.symlink_status().type() == std::filesystem::file_type::regular &&
                entry.path().filename() != "a.txt" && entry.path().filename() != "b.txt")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The dialog itself, as the user gets it: it opens in the current directory
// with the name Composite, so that its Save writes the composite there;
// Cancel writes nothing and keeps the edits.
TEST_F(SaveTest, DialogSavesTheCompositeInTheCurrentDirectory)
{
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    scriptBoxes({[] { EXPECT_TRUE(hostTestClickModalButton("Cancel")); }});
    command(IDM_SAVE);
    EXPECT_TRUE(savedFiles().empty());
    EXPECT_EQ(compositeEdited, 1);
    scriptBoxes({[] { EXPECT_TRUE(hostTestClickModalButton("Save")); }});
    command(IDM_SAVE);
    EXPECT_EQ(savedFiles(), std::vector<std::string>{"Composite"});
    EXPECT_EQ(readFile("Composite"), "a\npasted\nb\n");
    EXPECT_EQ(compositeEdited, 0);
    ASSERT_EQ(chdir(previous), 0);
}

void cutEverything()
{
    EditTest::command(IDM_MARK_ALL);
    EditTest::command(IDM_CUT);
}

void pasteAndDelete()
{
    hostTestSetClipboardText("new\n");
    EditTest::command(IDM_PASTE); // after the first line
    const std::vector<int32_t> lines = EditTest::compositeLines();
    setLineMark(clientWindow, lines.back(), 0, -1);
    EditTest::command(IDM_DELETE);
}

// Pasted text without a final line end, as editors and browsers copy it.
void pasteWithoutLineEnd()
{
    hostTestSetClipboardText("p1\r\np2");
    EditTest::command(IDM_PASTE); // after the first line
}

struct WriteCase {
    const char* name;
    const char* textA;
    const char* textB;
    void (*edit)();
    std::string expected;
};

const WriteCase writeCases[] = {
    {"CR LF, unedited", "x\r\ny\r\n", "x\r\ny\r\n", nullptr, "x\r\ny\r\n"},
    {"A without final LF", "a1\na2", "b1\n", nullptr, "a1\na2\nb1\n"},
    {"A without final CR LF", "a1\r\na2", "b1\r\n", nullptr, "a1\r\na2\r\nb1\r\n"},
    {"both without final LF", "x\ny", "x\nz", nullptr, "x\ny\nz"},
    {"pasted and deleted", "a1\na2\n", "b1\n", pasteAndDelete, "a1\nnew\na2\n"},
    {"pasted without final line end", "a1\na2\n", "b1\n", pasteWithoutLineEnd, "a1\np1\r\np2\r\na2\nb1\n"},
    {"everything cut", "a1\na2\n", "b1\n", cutEverything, ""},
};

class SaveWriteTest : public SaveTest, public ::testing::WithParamInterface<WriteCase> {};

// The file holds the composite's lines and nothing else; a line without a
// line end that another follows gets its own text's line end. Each case
// compares and saves in a folder of its own.
TEST_P(SaveWriteTest, WritesEveryCompositeLineAsATextFile)
{
    const WriteCase& c = GetParam();
    compare(c.textA, c.textB);
    if (c.edit)
        c.edit();
    EXPECT_EQ(compositeEdited, c.edit != nullptr);
    const std::string path = folder + "/saved";
    saveAs(path);
    EXPECT_EQ(readFile(path), c.expected);
    EXPECT_EQ(compositeEdited, 0);
    // The title keeps saying what was done until the next comparison.
    EXPECT_EQ(windowText(titleStrip), c.edit ? "Composite (EDITED)" : "Composite");
    EXPECT_EQ(savedFiles(), std::vector<std::string>{"saved"});
}

INSTANTIATE_TEST_SUITE_P(Composites, SaveWriteTest, ::testing::ValuesIn(writeCases));

// Saving over a file keeps the file the user had: its permission bits, the
// link that named it, its other names.
TEST_F(SaveTest, SavingOverAFileKeepsItsModeLinksAndNames)
{
    compare("new\n", "new\n");
    const std::string file = writeFile("file.txt", "old\n");
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(symlink("file.txt", (folder + "/link.txt").c_str()), 0);
    ASSERT_EQ(link(file.c_str(), (folder + "/other-name.txt").c_str()), 0);
    for (const char* name : {"file.txt", "link.txt", "other-name.txt"}) {
        writeFile("file.txt", "old\n");
        saveAs(folder + "/" + name);
        EXPECT_EQ(readFile(file), "new\n") << name;
        EXPECT_EQ(readFile(folder + "/other-name.txt"), "new\n") << name;
        struct stat st = {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(st.st_nlink, 2u) << name;
        ASSERT_EQ(lstat((folder + "/link.txt").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ(savedFiles(), (std::vector<std::string>{"file.txt", "other-name.txt"}));
}

TEST_F(SaveTest, ReplacesALongerFileCompletely)
{
    compare("short\n", "short\n");
    const std::string path = writeFile("existing.txt", std::string(10000, 'x'));
    saveAs(path);
    EXPECT_EQ(readFile(path), "short\n");
}

struct FailureCase {
    const char* name; // the call that fails
    void (*install)();
    int error;
};

const FailureCase failureCases[] = {
    {"open", [] { hostSetSyscall("open", failingOpen); }, EACCES},
    {"write", [] { hostSetSyscall("write", failingWrite); }, ENOSPC},
    {"close", [] { hostSetSyscall("close", failingClose); }, EIO},
    {"rename", [] { hostSetSyscall("rename", failingRename); }, EXDEV},
};

class SaveFailureTest : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

// A failure at any step is reported with the name and the reason; the old
// file stays as it was, no new file is left behind, and the composite still
// counts as edited.
TEST_P(SaveFailureTest, FailuresAreReportedAndLeaveTheOldFile)
{
    const FailureCase& f = GetParam();
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    const std::string path = writeFile("old.txt", "old contents\n");
    failedErrno = f.error;
    f.install();
    answerMessageBoxes({MBID_OK});
    saveAs(path);
    hostResetSyscalls();
    EXPECT_EQ(lastMessage(), "can't save the composite to " + path + ": " + std::strerror(f.error));
    EXPECT_EQ(readFile(path), "old contents\n");
    EXPECT_EQ(savedFiles(), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(compositeEdited, 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveFailureTest, ::testing::ValuesIn(failureCases));

// A folder that is not there fails for real.
TEST_F(SaveTest, AMissingFolderIsReported)
{
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    answerMessageBoxes({MBID_OK});
    saveAs(folder + "/missing/saved");
    EXPECT_EQ(lastMessage(), "can't save the composite to " + folder + "/missing/saved: " + std::strerror(ENOENT));
    EXPECT_EQ(compositeEdited, 1);
}

TEST_F(SaveTest, NothingIsSavedWithoutResults)
{
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    answerMessageBoxes({MBID_YES});
    command(IDM_REFRESH);
    ASSERT_EQ(resultsAvailable, 0);
    answerMessageBoxes({MBID_OK});
    command(IDM_SAVE);
    EXPECT_EQ(lastMessage(), "the composite can't be saved until a comparison has finished");
    EXPECT_TRUE(savedFiles().empty());
}

struct SaveOnExitCase {
    const char* name;
    ULONG answer;
    const char* fileName; // answer of the file dialog; nullptr cancels it
    bool failWrite;
    bool closes;
    bool saved;
};

const SaveOnExitCase saveOnExitCases[] = {
    {"yes", MBID_YES, "exit-saved", false, true, true},
    {"yes, dialog cancelled", MBID_YES, nullptr, false, false, false},
    {"yes, save failed", MBID_YES, "exit-failed", true, false, false},
    {"no", MBID_NO, nullptr, false, true, false},
    {"cancel", MBID_CANCEL, nullptr, false, false, false},
};

class SaveOnExitTest : public SaveTest, public ::testing::WithParamInterface<SaveOnExitCase> {};

// Exit with an edited composite: Yes saves and closes only when the save
// succeeded; No closes without saving; Cancel keeps everything.
TEST_P(SaveOnExitTest, ExitQuestionSavesClosesOrStays)
{
    const SaveOnExitCase& c = GetParam();
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    const std::string path = c.fileName ? folder + "/" + c.fileName : std::string();
    if (c.answer == MBID_YES)
        hostTestScriptFileDialog(c.fileName ? path.c_str() : nullptr);
    answerMessageBoxes({c.answer});
    if (c.failWrite) {
        failedErrno = ENOSPC;
        hostSetSyscall("write", failingWrite);
        answerMessageBoxes({MBID_OK});
    }
    command(IDM_EXIT);
    hostResetSyscalls();
    EXPECT_EQ(quitPosted(), c.closes);
    EXPECT_EQ(compositeEdited, c.saved ? 0 : 1);
    if (c.fileName) {
        EXPECT_EQ(readFile(path), c.saved ? std::string("a\npasted\nb\n") : std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOnExitTest, ::testing::ValuesIn(saveOnExitCases));

TEST_F(SaveTest, AfterASaveExitAsksNothing)
{
    compare("a\n", "b\n");
    pasteLine("pasted\n");
    saveAs(folder + "/saved");
    command(IDM_EXIT);
    EXPECT_TRUE(quitPosted());
}

} // namespace
