// The standard file dialog in save-as mode, driven from inside its modal
// loop: it opens in the current directory with the initial name, Save gives
// the full name, Cancel gives nothing, and Help reaches the help instance of
// the owner's frame without closing the dialog.
#include "window_testing.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class FileDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        request.cbSize = sizeof request;
        request.fl = FDS_CENTER | FDS_HELPBUTTON | FDS_SAVEAS_DIALOG;
        request.pszTitle = "Save composite";
        std::strcpy(request.szFullFile, "Composite");
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previous), 0);
        WindowTest::TearDown();
    }
    char previous[PATH_MAX];
    TempFolder scratch{"duv-filedlg"};
    const std::string folder = scratch.path();
    FILEDLG request{};
};

TEST_F(FileDialogTest, SaveGivesTheInitialNameInTheCurrentDirectory)
{
    hostTestOnModal([](HWND) { EXPECT_TRUE(hostTestClickModalButton("Save")); });
    ASSERT_NE(WinFileDlg(HWND_DESKTOP, frame, &request), HWND(0));
    EXPECT_EQ(request.lReturn, LONG(DID_OK));
    EXPECT_EQ(std::string(request.szFullFile), folder + "/Composite");
}

int helpCommands;

MRESULT countingHelp(HWND, ULONG msg, MPARAM, MPARAM)
{
    helpCommands += msg == WM_SYSCOMMAND;
    return 0;
}

TEST_F(FileDialogTest, HelpStaysOpenAndCancelGivesNothing)
{
    HELPINIT init{};
    init.cb = sizeof init;
    HWND help = WinCreateHelpInstance(1, &init);
    ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
    WinSubclassWindow(help, countingHelp);
    helpCommands = 0;
    hostTestOnModal([](HWND) {
        EXPECT_TRUE(hostTestClickModalButton("Help"));
        EXPECT_EQ(helpCommands, 1);
        EXPECT_TRUE(hostTestClickModalButton("Cancel"));
    });
    ASSERT_NE(WinFileDlg(HWND_DESKTOP, client, &request), HWND(0));
    EXPECT_EQ(request.lReturn, LONG(DID_CANCEL));
    EXPECT_EQ(helpCommands, 1);
    WinDestroyHelpInstance(help);
}

} // namespace
