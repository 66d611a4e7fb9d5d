// The Open Files dialog on a temporary directory tree: what each half shows,
// changing directory, choosing a file, the finishing rules (case-sensitive
// comparison, empty File B name, absolute names, overlong names) and Enter
// in the name fields. Each dialog runs modally and is driven by a script.
#include "apptest.h"

#include "dialogs/opendlg.h"
#include "engine/loading.h"
#include "resources/resources.h"
#include "shell/main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class OpenDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = makeFolder("tree") + "/";
        for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden"})
            writeFile(std::string("tree/") + name, "x\n");
        for (const char* name : {"sub", "zdir", ".git"})
            makeFolder(std::string("tree/") + name);
        writeFile("tree/sub/inner.txt", "y\n");
    }

    // Runs the dialog from the given paths with the script; returns its result.
    ULONG run(const std::string& a, const std::string& b, std::function<void(HWND)> script)
    {
        std::strcpy(pathA, a.c_str());
        std::strcpy(pathB, b.c_str());
        scriptDialogs({std::move(script)});
        return WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, OPENDLGPROC, 0, DLG_OPEN, nullptr);
    }

    std::string root;
};

// Selects the item by name and sends the notification the list would send.
void pick(HWND dialog, USHORT listId, const std::string& name, USHORT notification)
{
    const std::vector<std::string> names = listItems(dialog, listId);
    const auto found = std::find(names.begin(), names.end(), name);
    ASSERT_NE(found, names.end()) << name;
    WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMSHORT(USHORT(found - names.begin())),
                      MPFROMSHORT(TRUE));
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(listId, notification),
               MPFROMHWND(WinWindowFromID(dialog, listId)));
    pumpEvents();
}

void press(HWND dialog, USHORT id)
{
    WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    pumpEvents();
}

const std::vector<std::string> rootFiles = {"A.txt", "a.txt", "b.txt"};
const std::vector<std::string> rootDirectories = {"..", "sub", "zdir"};

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(OpenDialogTest, BothHalvesShowTheStartingDirectory)
{
    run(root, root, [&](HWND dialog) {
        for (USHORT offset : {0, 1}) {
            EXPECT_EQ(itemText(dialog, DID_NAME_A + offset), "");
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A + offset), root);
            const std::vector<std::string> files = listItems(dialog, DID_FILES_A + offset);
            EXPECT_EQ(sorted(files), rootFiles);
            EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
            EXPECT_EQ(sorted(listItems(dialog, DID_DIRECTORIES_A + offset)), rootDirectories);
        }
    });
}

TEST_F(OpenDialogTest, AFilePathSplitsIntoNameAndDirectory)
{
    run(root + "a.txt", root + "sub/inner.txt", [&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, DID_NAME_A), "a.txt");
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root);
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "inner.txt");
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_B), root + "sub/");
        EXPECT_EQ(listItems(dialog, DID_FILES_B), std::vector<std::string>{"inner.txt"});
    });
}

TEST_F(OpenDialogTest, TheRootHasNoParentEntry)
{
    run("/", "/", [&](HWND dialog) {
        const std::vector<std::string> directories = listItems(dialog, DID_DIRECTORIES_A);
        EXPECT_EQ(std::count(directories.begin(), directories.end(), ".."), 0);
        EXPECT_NE(std::count(directories.begin(), directories.end(), "tmp"), 0);
    });
}

TEST_F(OpenDialogTest, ChangingDirectoryRefillsTheHalf)
{
    run(root + "a.txt", root + "b.txt", [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, "sub", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root + "sub/");
        EXPECT_EQ(listItems(dialog, DID_FILES_A), std::vector<std::string>{"inner.txt"});
        EXPECT_EQ(listItems(dialog, DID_DIRECTORIES_A), std::vector<std::string>{".."});
        EXPECT_EQ(itemText(dialog, DID_NAME_A), ""); // A's field empties

        pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root);
        EXPECT_EQ(sorted(listItems(dialog, DID_FILES_A)), rootFiles);

        WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
        pick(dialog, DID_DIRECTORIES_B, "zdir", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_B), root + "zdir/");
        EXPECT_TRUE(listItems(dialog, DID_FILES_B).empty());
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "a.txt"); // B proposes A's name
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root); // A's half untouched
    });
}

// A directory that cannot be listed (removed, or not readable) shows ".."
// all the same, so the user can go back up instead of only cancelling.
TEST_F(OpenDialogTest, ADirectoryThatCannotBeListedStillLeadsUp)
{
    const struct {
        const char* name;
        bool removed; // else its permissions are taken away
    } cases[] = {{"gone", true}, {"locked", false}};
    for (const auto& c : cases) {
        const std::string folder = makeFolder(std::string("tree/") + c.name) + "/";
        if (c.removed) {
            ASSERT_EQ(rmdir(folder.c_str()), 0);
        } else {
            ASSERT_EQ(chmod(folder.c_str(), 0), 0);
            // The superuser reads it all the same; then there is no case to try.
            if (access(folder.c_str(), R_OK) == 0) {
                chmod(folder.c_str(), 0700);
                continue;
            }
        }
        run(folder + "a.txt", root, [&](HWND dialog) {
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), folder) << c.name;
            EXPECT_TRUE(listItems(dialog, DID_FILES_A).empty()) << c.name;
            EXPECT_EQ(listItems(dialog, DID_DIRECTORIES_A), std::vector<std::string>{".."}) << c.name;
            pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
            EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), root) << c.name;
            EXPECT_EQ(sorted(listItems(dialog, DID_FILES_A)), rootFiles) << c.name;
        });
        if (!c.removed)
            chmod(folder.c_str(), 0700);
    }
}

TEST_F(OpenDialogTest, ParentOfATopLevelDirectoryIsTheRoot)
{
    const std::string top = "/" + root.substr(1, root.find('/', 1));
    run(top, top, [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, "..", LN_ENTER);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), "/");
    });
}

TEST_F(OpenDialogTest, SelectingAFileFillsTheNameField)
{
    run(root, root, [&](HWND dialog) {
        pick(dialog, DID_FILES_B, "b.txt", LN_SELECT);
        EXPECT_EQ(itemText(dialog, DID_NAME_B), "b.txt");
        EXPECT_EQ(itemText(dialog, DID_NAME_A), "");
    });
}

TEST_F(OpenDialogTest, OpenStoresTwoDifferentPaths)
{
    const struct {
        std::string startB;
        const char* nameA;
        const char* nameB;
        std::string expectedA;
        std::string expectedB;
    } cases[] = {
        // Names differing only in case are two files.
        {root, "a.txt", "A.txt", root + "a.txt", root + "A.txt"},
        // An empty File B name is A's name in B's directory.
        {root + "sub/", "a.txt", "", root + "a.txt", root + "sub/a.txt"},
        // A name starting with '/' is used as it is.
        {root + "sub/", "/etc/hostname", "b.txt", "/etc/hostname", root + "sub/b.txt"},
    };
    for (const auto& c : cases) {
        const ULONG result = run(root, c.startB, [&](HWND dialog) {
            WinSetDlgItemText(dialog, DID_NAME_A, c.nameA);
            WinSetDlgItemText(dialog, DID_NAME_B, c.nameB);
            press(dialog, DID_OPEN);
        });
        EXPECT_EQ(result, 1u) << c.nameA << " " << c.nameB;
        EXPECT_EQ(std::string(pathA), c.expectedA);
        EXPECT_EQ(std::string(pathB), c.expectedB);
    }
}

TEST_F(OpenDialogTest, DoubleClickOnAFileComparesItWithItsNamesake)
{
    const ULONG result = run(root, root + "sub/", [&](HWND dialog) {
        pick(dialog, DID_FILES_A, "b.txt", LN_SELECT);
        pick(dialog, DID_FILES_A, "b.txt", LN_ENTER);
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(std::string(pathA), root + "b.txt");
    EXPECT_EQ(std::string(pathB), root + "sub/b.txt");
}

TEST_F(OpenDialogTest, EqualPathsLeaveTheDialogOpenAndThePathsAlone)
{
    const ULONG result = run(root, root, [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
        press(dialog, DID_OPEN);
        // The paths are written only when the dialog ends with Open.
        EXPECT_EQ(std::string(pathA), root);
        EXPECT_EQ(lastMessage(), "");
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root);
    EXPECT_EQ(std::string(pathB), root);
}

TEST_F(OpenDialogTest, ANameTooLongForItsDirectoryIsRefused)
{
    const std::string longName(maxPathLength - root.size(), 'n');
    answerMessageBoxes({MBID_OK});
    const ULONG result = run(root, root + "sub/", [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, longName.c_str());
        press(dialog, DID_OPEN);
        EXPECT_NE(lastMessage().find("path too long"), std::string::npos);
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root);
}

TEST_F(OpenDialogTest, ADirectoryTooDeepToEnterIsRefused)
{
    const std::string longName(255, 'd');
    makeFolder("tree/" + longName);
    // A label that leaves no room for the subdirectory's name and its '/'.
    std::string deep = root;
    while (deep.size() + longName.size() + 3 <= maxPathLength)
        deep += "./";
    answerMessageBoxes({MBID_OK});
    run(deep, deep, [&](HWND dialog) {
        pick(dialog, DID_DIRECTORIES_A, longName, LN_ENTER);
        EXPECT_NE(lastMessage().find("path too long"), std::string::npos);
        EXPECT_EQ(itemText(dialog, DID_DIRECTORY_A), deep);
    });
}

MPARAM keyFlags(USHORT flags)
{
    return MPFROM2SHORT(flags, 0);
}

// Enter reaches the field's window procedure as WM_CHAR; a key release
// does nothing, a key press opens. Each showing sets the fields up anew.
TEST_F(OpenDialogTest, EnterInANameFieldOpensOncePerPress)
{
    for (USHORT fieldId : {DID_NAME_A, DID_NAME_B}) {
        for (USHORT key : {VK_NEWLINE, VK_ENTER}) {
            std::string afterRelease;
            const ULONG result = run(root, root, [&](HWND dialog) {
                WinSetDlgItemText(dialog, DID_NAME_A, "a.txt");
                WinSetDlgItemText(dialog, DID_NAME_B, "b.txt");
                const HWND field = WinWindowFromID(dialog, fieldId);
                WinSetFocus(HWND_DESKTOP, field);
                pumpEvents();
                WinSendMsg(field, WM_CHAR, keyFlags(KC_VIRTUALKEY | KC_KEYUP | KC_PREVDOWN),
                           MPFROM2SHORT(0, key));
                pumpEvents();
                afterRelease = pathA;
                WinSendMsg(field, WM_CHAR, keyFlags(KC_VIRTUALKEY), MPFROM2SHORT(0, key));
                pumpEvents();
            });
            EXPECT_EQ(afterRelease, root) << fieldId;
            EXPECT_EQ(result, 1u) << fieldId << " key " << key;
            EXPECT_EQ(std::string(pathA), root + "a.txt");
            EXPECT_EQ(std::string(pathB), root + "b.txt");
        }
    }
}

TEST_F(OpenDialogTest, CancelLeavesThePathsUnchanged)
{
    const ULONG result = run(root + "a.txt", root + "b.txt", [&](HWND dialog) {
        WinSetDlgItemText(dialog, DID_NAME_A, "A.txt");
        press(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(std::string(pathA), root + "a.txt");
}

} // namespace
