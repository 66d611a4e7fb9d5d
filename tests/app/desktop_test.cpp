// What the desktop sees of the main window: the mouse pointer turns to the
// wait pointer the moment a comparison is requested and back to the arrow
// once its results are shown, and the session's save request (as at logout)
// stores the settings record without ending the program. The window's size,
// place and maximised state are kept beside the record and come back at the
// next start. The window's icon shows the program's picture.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <cstring>
#include <ostream>

namespace {

using support::PrintTo;

class DesktopTest : public MainWindowTest {
protected:
    void showResults()
    {
        std::strcpy(pathA, writeFile("a.txt", "alpha\nbeta\ngamma\n").c_str());
        std::strcpy(pathB, writeFile("b.txt", "alpha\nnew\ngamma\ndelta\n").c_str());
        finishComparison(RELOAD);
    }
    static HPOINTER systemPointer(LONG id) { return WinQuerySysPointer(HWND_DESKTOP, id, FALSE); }
    // A pointer the program never sets, so that whatever it sets shows.
    static void setTextPointer() { WinSetPointer(HWND_DESKTOP, systemPointer(SPTR_TEXT)); }
    static void moveMouse()
    {
        // Two places, since Qt drops a move to where the mouse already is.
        for (LONG x : {viewerLayout.textAreaWidth / 2, viewerLayout.textAreaWidth / 2 + 1})
            hostTestMouse(clientWindow, WM_MOUSEMOVE, x, viewerLayout.clientHeight / 2);
        pumpEvents();
    }
};

struct RequestCase {
    const char* name;
    USHORT command;
    WorkLevel level;
    bool edited; // the overwrite question comes and is answered Yes
};

class PointerTest : public DesktopTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(PointerTest, WaitFromTheRequestUntilTheResultsAreShown)
{
    const RequestCase& c = GetParam();
    showResults();
    if (c.edited) {
        compositeEdited = 1;
        answerMessageBoxes({MBID_YES});
    }
    setTextPointer();
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(c.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // Set by the request itself, before any paint.
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_WAIT));
    ASSERT_EQ(resultsAvailable, 0);
    EXPECT_EQ(lastMessage(), c.edited ? "Do you want to overwrite the changed composite in memory?" : "");

    // While the worker owns the results, paints and mouse moves keep the wait pointer.
    setTextPointer();
    WinInvalidateRect(clientWindow, nullptr, FALSE);
    pumpEvents();
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_WAIT));
    setTextPointer();
    moveMouse();
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_WAIT));

    // The results arrive: their paint shows the arrow, and so does the mouse.
    setTextPointer();
    finishComparison(c.level);
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_ARROW));
    setTextPointer();
    moveMouse();
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_ARROW));
}

INSTANTIATE_TEST_SUITE_P(Requests, PointerTest,
                         ::testing::Values(RequestCase{"OptionAnsweredYes", IDM_ALL_BLANKS, REMATCH, true},
                                           RequestCase{"OptionUnedited", IDM_INTERLEAVE, REBUILD_COMPOSITE, false},
                                           RequestCase{"RefreshAnsweredYes", IDM_REFRESH, RELOAD, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, SessionSaveStoresTheSettingsRecordAndTheProgramRunsOn)
{
    showResults();
    settings.tabWidth = 3;
    settings.showLineNumbers = 1;
    settings.colours[2] = CLR_DARKPINK;
    ASSERT_EQ(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", nullptr, 0), TRUE);

    hostTestSessionSave();

    unsigned char stored[2 * sizeof(Settings)] = {};
    ULONG size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", stored, &size));
    ASSERT_EQ(size, 116u);
    EXPECT_EQ(std::memcmp(stored, &settings, 116), 0);
    Settings back{};
    std::memcpy(&back, stored, sizeof back);
    EXPECT_EQ(back.tabWidth, 3);
    EXPECT_EQ(back.showLineNumbers, 1);
    EXPECT_EQ(back.colours[2], CLR_DARKPINK);

    EXPECT_FALSE(quitPosted());
    EXPECT_EQ(WinQueryWindow(clientWindow, QW_PARENT), frameWindow);
    EXPECT_EQ(resultsAvailable, 1);
}

TEST_F(DesktopTest, TheWindowComesBackWhereItWasLeft)
{
    WinSetWindowPos(frameWindow, HWND_TOP, 30, 40, 520, 380, SWP_MOVE | SWP_SIZE);
    pumpEvents();
    SWP left{};
    WinQueryWindowPos(frameWindow, &left);
    WinSendMsg(clientWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(quitPosted());
    // The settings record stays as it is, the geometry has its own key.
    unsigned char stored[256];
    ULONG size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", stored, &size));
    EXPECT_EQ(size, 116u);
    size = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Geometry", stored, &size));

    WinDestroyWindow(frameWindow);
    ASSERT_TRUE(createMainWindow());
    pumpEvents();
    SWP back{};
    WinQueryWindowPos(frameWindow, &back);
    EXPECT_EQ(back.x, left.x);
    EXPECT_EQ(back.y, left.y);
    EXPECT_EQ(back.cx, 520);
    EXPECT_EQ(back.cy, 380);
    EXPECT_FALSE(back.fl & SWP_MAXIMIZE);

    // Maximised at the session's end, maximised at the next start.
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_MAXIMIZE);
    pumpEvents();
    hostTestSessionSave();
    WinDestroyWindow(frameWindow);
    ASSERT_TRUE(createMainWindow());
    pumpEvents();
    WinQueryWindowPos(frameWindow, &back);
    EXPECT_TRUE(back.fl & SWP_MAXIMIZE);
}

TEST_F(DesktopTest, TheWindowShowsTheProgramsIcon)
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    ASSERT_TRUE(hostTestFrameIcon(frameWindow, &pixels, &width, &height));
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 32);
    // The frame, the white gap, the tops of the blue and the green block,
    // and a connector pixel between them; y counts from the picture's top.
    const struct {
        LONG x, y;
        uint32_t rgb;
    } seen[] = {{0, 0, 0x606060}, {31, 31, 0x606060}, {2, 2, 0xFFFFFF}, {5, 3, 0x0000FF}, {21, 3, 0x008000},
                {12, 7, 0x0000FF}, {17, 12, 0x008000}, {10, 10, 0xAA00AA}};
    for (const auto& s : seen)
        EXPECT_EQ(pixels[size_t(31 - s.y) * 32 + size_t(s.x)], s.rgb) << s.x << "," << s.y;
}

} // namespace
