// The client window's commands through the layer: results arriving (and
// stale ones ignored), the option commands with and without an edited
// composite, view switching, the Edit menu's state, a failed comparison,
// closing, the menu's initial state from the resources and settings, and the
// keys the menu shows.
#include "apptest.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "resources/resources.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "shell/labels.h"
#include "shell/main.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/tints.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string textA = "alpha\nbeta\ngamma\ndelta\nepsilon\n";
const std::string textB = "alpha\nbeta\nnew line\ndelta\nepsilon\nzeta\n";

class ClientTest : public MainWindowTest {
protected:

    void compare() { compareTexts(textA, textB); }
    static void command(USHORT id)
    {
        WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        pumpEvents();
    }
    static USHORT attributes(USHORT id)
    {
        return SHORT1FROMMR(WinSendMsg(menuHandle, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                       MPFROMSHORT(MIA_CHECKED | MIA_DISABLED)));
    }
    static bool checked(USHORT id) { return attributes(id) & MIA_CHECKED; }
    static bool disabled(USHORT id) { return attributes(id) & MIA_DISABLED; }
    static std::string text(HWND window)
    {
        char buffer[256] = {};
        WinQueryWindowText(window, sizeof buffer, buffer);
        return buffer;
    }
    // Makes the composite look edited, as the editing commands leave it.
    static void markEdited()
    {
        compositeEdited = 1;
        viewTitles[2] = compositeEditedTitle;
        WinSetWindowText(titleStrip, viewTitles[2]);
    }
};

// Enabled in the Composite view only.
constexpr USHORT compositeOnly[] = {IDM_EDIT, IDM_MARK_ALL, IDM_UNMARK_ALL};

bool samePosition(const ViewPosition& a, const ViewPosition& b)
{
    return a.topLine == b.topLine && a.firstColumn == b.firstColumn && a.topRow == b.topRow &&
           a.cursorRow == b.cursorRow;
}

TEST_F(ClientTest, MenuStartsFromTheResourceAndTheSettings)
{
    EXPECT_TRUE(checked(IDM_COMPOSITE));
    EXPECT_TRUE(disabled(IDM_COMPOSITE));
    for (USHORT id : {IDM_CUT, IDM_COPY, IDM_DELETE})
        EXPECT_TRUE(disabled(id)) << id;
    for (USHORT id : {IDM_PASTE, IDM_MARK_ALL, IDM_UNMARK_ALL, IDM_FILE_A, IDM_FILE_B})
        EXPECT_FALSE(disabled(id)) << id;
}

// The options and the menu items that show them, in the order of the menu.
const struct OptionItem {
    uint16_t Settings::*field;
    USHORT id;
} optionItems[] = {
    {&Settings::ignoreLeadingBlanks, IDM_LEADING_BLANKS}, {&Settings::ignoreTrailingBlanks, IDM_TRAILING_BLANKS},
    {&Settings::ignoreAllBlanks, IDM_ALL_BLANKS},         {&Settings::caseSensitive, IDM_CASE_SENSITIVE},
    {&Settings::interleaveUnmatched, IDM_INTERLEAVE},     {&Settings::showLineNumbers, IDM_LINE_NUMBERS},
};

// A window made with exactly one option on checks that option's item and no
// other; with all of them off it checks none.
TEST_F(ClientTest, EachStoredOptionChecksItsOwnItemOnly)
{
    for (int on = -1; on < int(std::size(optionItems)); ++on) {
        WinDestroyWindow(frameWindow);
        for (int k = 0; k < int(std::size(optionItems)); ++k)
            settings.*optionItems[k].field = k == on ? 1 : 0;
        ASSERT_TRUE(createMainWindow());
        pumpEvents();
        for (int k = 0; k < int(std::size(optionItems)); ++k)
            EXPECT_EQ(checked(optionItems[k].id), k == on) << "option " << on << ", item " << optionItems[k].id;
    }
}

TEST_F(ClientTest, ResultsResetEveryViewAndTitleTheFrame)
{
    // Before results the title is the program's name; an empty one would
    // show the executable's file name.
    EXPECT_EQ(text(frameWindow), "DUV");
    command(IDM_FILE_B); // the view shown stays shown
    livePosition = {3, 4, 2, 3};
    compare();
    EXPECT_EQ(currentView, 1);
    EXPECT_TRUE(samePosition(savedPositions[0], {1, 1, 1, 1}));
    EXPECT_TRUE(samePosition(savedPositions[1], {lineCount[0] + 1, 1, 1, 1}));
    EXPECT_TRUE(samePosition(savedPositions[2], {nextLine[0], 1, 1, 1}));
    EXPECT_TRUE(samePosition(livePosition, savedPositions[1]));
    EXPECT_EQ(overviewScale, 6);
    EXPECT_EQ(compositeEdited, 0);
    EXPECT_EQ(text(frameWindow), std::string("DUV ") + pathA + " " + pathB);
}

// The command line's labels stand for the files they were given for, in the
// frame's title and in File A's and File B's title strip, through a
// Refresh; a file compared later in the place of one shows its own name.
TEST_F(ClientTest, LabelsTitleTheFilesTheyWereGivenFor)
{
    fileLabels[0] = "f.c (old)";
    fileLabels[1] = "f.c (new)";
    compare();
    EXPECT_EQ(text(frameWindow), "DUV f.c (old) f.c (new)");
    command(IDM_FILE_A);
    EXPECT_EQ(text(titleStrip), "f.c (old)");
    command(IDM_FILE_B);
    EXPECT_EQ(text(titleStrip), "f.c (new)");
    command(IDM_REFRESH);
    finishComparison(RELOAD);
    EXPECT_EQ(text(titleStrip), "f.c (new)");
    EXPECT_EQ(text(frameWindow), "DUV f.c (old) f.c (new)");

    const std::string other = writeFile("c.txt", textA);
    std::strcpy(pathB, other.c_str());
    finishComparison(RELOAD);
    EXPECT_EQ(text(titleStrip), other);
    EXPECT_EQ(text(frameWindow), "DUV f.c (old) " + other);
    command(IDM_FILE_A);
    EXPECT_EQ(text(titleStrip), "f.c (old)");
    fileLabels[0] = fileLabels[1] = nullptr;
}

TEST_F(ClientTest, StaleAnswersAreIgnored)
{
    compare();
    command(IDM_REFRESH);
    const uint32_t current = latestRequest;
    ASSERT_EQ(resultsAvailable, 0);
    WinSetWindowText(frameWindow, "before");

    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(current - 1), 0);
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(current - 1), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 0);
    EXPECT_EQ(text(frameWindow), "before");
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(dialogsShown(), 0);

    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(current), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 1);
}

struct OptionCase {
    USHORT id;
    uint16_t Settings::*field;
    WorkLevel level;
};

class OptionCommandTest : public ClientTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionCommandTest, AnsweredNoKeepsEverything)
{
    const OptionCase option = GetParam();
    compare();
    markEdited();
    const uint16_t before = settings.*option.field;
    const bool markBefore = checked(option.id);
    const uint32_t requests = requestNumber;
    answerMessageBoxes({MBID_NO});
    command(option.id);
    EXPECT_EQ(lastMessage(), "Do you want to overwrite the changed composite in memory?");
    EXPECT_EQ(settings.*option.field, before);
    EXPECT_EQ(checked(option.id), markBefore);
    EXPECT_EQ(requestNumber, requests);
    EXPECT_EQ(resultsAvailable, 1);
    EXPECT_EQ(compositeEdited, 1);
    EXPECT_EQ(text(titleStrip), "Composite (EDITED)");
}

TEST_P(OptionCommandTest, AnsweredYesFlipsTheOptionAndCompares)
{
    const OptionCase option = GetParam();
    compare();
    markEdited();
    const uint16_t before = settings.*option.field;
    answerMessageBoxes({MBID_YES});
    command(option.id);
    EXPECT_EQ(settings.*option.field, before ^ 1);
    EXPECT_EQ(checked(option.id), before == 0);
    EXPECT_EQ(pendingWork, option.level);
    EXPECT_EQ(latestRequest, requestNumber);
    EXPECT_EQ(resultsAvailable, 0);
    EXPECT_EQ(text(titleStrip), "Composite");

    runJob(option.level);
    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(resultsAvailable, 1);
    EXPECT_EQ(compositeEdited, 0);
}

TEST_P(OptionCommandTest, WithoutEditsNothingIsAsked)
{
    const OptionCase option = GetParam();
    compare();
    command(option.id);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(settings.*option.field, (defaultSettings.*option.field) ^ 1);
    EXPECT_EQ(resultsAvailable, 0);
}

INSTANTIATE_TEST_SUITE_P(Options, OptionCommandTest,
                         ::testing::Values(
                             OptionCase{IDM_LEADING_BLANKS, &Settings::ignoreLeadingBlanks, REMATCH},
                             OptionCase{IDM_TRAILING_BLANKS, &Settings::ignoreTrailingBlanks, REMATCH},
                             OptionCase{IDM_ALL_BLANKS, &Settings::ignoreAllBlanks, REMATCH},
                             OptionCase{IDM_CASE_SENSITIVE, &Settings::caseSensitive, REMATCH},
                             OptionCase{IDM_INTERLEAVE, &Settings::interleaveUnmatched,
                                        REBUILD_COMPOSITE}));

// The request hands the job the options as the command left them: a later
// change of the settings record, with no request of its own, does not reach
// the job.
TEST_F(ClientTest, TheJobWorksUnderTheOptionsHandedOverWithItsRequest)
{
    compareTexts("a b\nend\n", "ab\nend\n");
    ASSERT_EQ(lineLink[1], 3); // all blanks ignored
    command(IDM_ALL_BLANKS);
    ASSERT_EQ(settings.ignoreAllBlanks, 0);
    settings.ignoreAllBlanks = 1;
    finishComparison(REMATCH);
    EXPECT_EQ(lineLink[1], 0);
    EXPECT_EQ(lineLink[2], 4);
}

TEST_F(ClientTest, LineNumbersNeverAskAndNeverCompare)
{
    compare();
    markEdited();
    const uint32_t requests = requestNumber;
    command(IDM_LINE_NUMBERS);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(settings.showLineNumbers, 1);
    EXPECT_TRUE(checked(IDM_LINE_NUMBERS));
    EXPECT_EQ(requestNumber, requests);
    EXPECT_EQ(resultsAvailable, 1);
}

// Options > Full-strength backgrounds flips the painting at once: the rows
// of file A show the exact yellow, then its tint again; nothing is compared.
// The item's check mark follows the option, also at the window's creation.
TEST_F(ClientTest, FullStrengthBackgroundsRepaintsWithoutComparing)
{
    compareTexts("only in a\n", "only in b\n");
    const uint32_t requests = requestNumber;
    const LONG x = viewerLayout.textAreaWidth - 2, y = viewerLayout.textAreaTop - viewerLayout.lineHeight / 2;
    pumpEvents();
    const uint32_t tinted = hostTestPixel(clientWindow, x, y);
    EXPECT_FALSE(checked(IDM_FULL_STRENGTH));
    command(IDM_FULL_STRENGTH);
    pumpEvents();
    EXPECT_TRUE(fullStrengthBackgrounds);
    EXPECT_TRUE(checked(IDM_FULL_STRENGTH));
    EXPECT_EQ(hostTestPixel(clientWindow, x, y), 0xFFFF00u);
    EXPECT_NE(tinted, 0xFFFF00u);
    command(IDM_FULL_STRENGTH);
    pumpEvents();
    EXPECT_FALSE(checked(IDM_FULL_STRENGTH));
    EXPECT_EQ(hostTestPixel(clientWindow, x, y), tinted);
    EXPECT_EQ(requestNumber, requests);

    // A window made with the option on, as the profile may give it, shows it checked.
    fullStrengthBackgrounds = true;
    WinDestroyWindow(frameWindow);
    ASSERT_TRUE(createMainWindow());
    pumpEvents();
    EXPECT_TRUE(checked(IDM_FULL_STRENGTH));
    fullStrengthBackgrounds = false;
}

TEST_F(ClientTest, RefreshAsksOnlyAboutAnEditedComposite)
{
    compare();
    markEdited();
    const uint32_t requests = requestNumber;
    answerMessageBoxes({MBID_NO});
    command(IDM_REFRESH);
    EXPECT_EQ(requestNumber, requests);
    answerMessageBoxes({MBID_YES});
    command(IDM_REFRESH);
    EXPECT_EQ(requestNumber, requests + 1);
    EXPECT_EQ(pendingWork, RELOAD);
}

TEST_F(ClientTest, OpenNeverAsksAndClearsTheEdits)
{
    compare();
    markEdited();
    const uint32_t requests = requestNumber;
    scriptDialogs({[](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0); }});
    command(IDM_OPEN);
    EXPECT_EQ(requestNumber, requests);
    EXPECT_EQ(compositeEdited, 1);

    scriptDialogs({[](HWND dialog) { WinDismissDlg(dialog, 1); }});
    command(IDM_OPEN);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(compositeEdited, 0);
    EXPECT_EQ(requestNumber, requests + 1);
    EXPECT_EQ(pendingWork, RELOAD);
}

TEST_F(ClientTest, SwitchingViewsRestoresPositionsAndTheEditMenu)
{
    compare();
    // Scrolled three columns right, cursor on row 3; the window holds every line.
    const ViewPosition composite = {nextLine[0], 3, 1, 3};
    livePosition = composite;

    command(IDM_FILE_A);
    EXPECT_EQ(currentView, 0);
    EXPECT_TRUE(samePosition(livePosition, {1, 1, 1, 1}));
    EXPECT_TRUE(checked(IDM_FILE_A) && disabled(IDM_FILE_A));
    EXPECT_FALSE(checked(IDM_COMPOSITE) || disabled(IDM_COMPOSITE));
    for (USHORT id : compositeOnly)
        EXPECT_TRUE(disabled(id)) << id;
    EXPECT_EQ(text(titleStrip), pathA);

    command(IDM_FILE_B); // from one file to the other leaves the Edit menu alone
    EXPECT_EQ(currentView, 1);
    EXPECT_FALSE(checked(IDM_FILE_A) || disabled(IDM_FILE_A));
    EXPECT_TRUE(disabled(IDM_EDIT));
    EXPECT_EQ(text(titleStrip), pathB);

    command(IDM_COMPOSITE);
    EXPECT_EQ(currentView, 2);
    EXPECT_TRUE(samePosition(livePosition, composite));
    EXPECT_TRUE(checked(IDM_COMPOSITE) && disabled(IDM_COMPOSITE));
    for (USHORT id : compositeOnly)
        EXPECT_FALSE(disabled(id)) << id;
    EXPECT_EQ(text(titleStrip), "Composite");
}

// A view left at its end in a small window and entered again after the
// window grew fills the window as far as its lines reach.
TEST_F(ClientTest, AViewEnteredAfterTheWindowGrewFillsIt)
{
    std::string text;
    for (int n = 1; n <= 100; ++n)
        text += "line " + std::to_string(n) + "\n";
    compareTexts(text, text);
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 640, 240, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pumpEvents();
    hostTestKey(clientWindow, VK_END, 0, HOSTTEST_CTRL);
    pumpEvents();
    ASSERT_EQ(livePosition.topRow, 100 - viewerLayout.visibleRows + 1);
    command(IDM_FILE_A);
    WinSetWindowPos(frameWindow, HWND_TOP, 0, 0, 640, 480, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pumpEvents();
    command(IDM_COMPOSITE);
    const int32_t top = 100 - viewerLayout.visibleRows + 1;
    EXPECT_EQ(livePosition.topRow, top);
    LineNumber line = nextLine[0];
    for (int32_t position = 1; position < top; ++position)
        line = nextLine[line];
    EXPECT_EQ(livePosition.topLine, line);
    EXPECT_EQ(livePosition.cursorRow, 100);
}

// Pixels of matched foreground #1 (blue) anywhere in the client.
int bluePixels()
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    if (!hostTestGrab(clientWindow, &pixels, &width, &height))
        return -1;
    int count = 0;
    for (uint32_t pixel : pixels)
        count += pixel == 0x0000FF;
    return count;
}

// The same within the text area only (rows counted from the bottom).
int bluePixelsInTheTextArea()
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    if (!hostTestGrab(clientWindow, &pixels, &width, &height))
        return -1;
    const ViewerLayout& v = viewerLayout;
    int count = 0;
    for (LONG y = v.scrollBarHeight; y < v.textAreaTop && y < height; ++y)
        for (LONG x = 0; x < v.textAreaWidth && x < width; ++x)
            count += pixels[size_t(y * width + x)] == 0x0000FF;
    return count;
}

HPOINTER systemPointer(LONG id)
{
    return WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
}

// While a comparison runs a view switch changes the title, the colours and
// the menu at once, and the text area shows nothing of the old results and
// the wait pointer; once the results arrive the view chosen shows them from
// its first line, exactly as a switch made after their arrival shows them.
TEST_F(ClientTest, ViewsSwitchWhileAComparisonRuns)
{
    compare();
    command(IDM_FILE_A);
    const std::vector<uint32_t> fileAWithResults = clientPixels();
    ASSERT_GT(bluePixelsInTheTextArea(), 0);
    command(IDM_COMPOSITE);

    command(IDM_REFRESH);
    command(IDM_FILE_A);
    EXPECT_EQ(text(titleStrip), std::string(pathA));
    EXPECT_TRUE(checked(IDM_FILE_A) && disabled(IDM_FILE_A));
    EXPECT_FALSE(checked(IDM_COMPOSITE) || disabled(IDM_COMPOSITE));
    for (USHORT id : compositeOnly)
        EXPECT_TRUE(disabled(id)) << id;
    EXPECT_EQ(bluePixelsInTheTextArea(), 0);
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_WAIT));
    EXPECT_NE(clientPixels(), fileAWithResults);

    runJob(RELOAD);
    WinPostMsg(clientWindow, WM_COMPARE_DONE, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(currentView, VIEW_FILE_A);
    EXPECT_EQ(livePosition.topLine, 1);
    EXPECT_EQ(clientPixels(), fileAWithResults);
    EXPECT_EQ(hostTestPointer(), systemPointer(SPTR_ARROW));
}

// Once the user agreed to give the edits up, nothing asks about them again:
// neither a second option command nor Exit while the comparison runs.
TEST_F(ClientTest, EditsGivenUpAreNotAskedAboutAgain)
{
    compare();
    markEdited();
    answerMessageBoxes({MBID_YES});
    command(IDM_INTERLEAVE);
    EXPECT_EQ(compositeEdited, 0);
    forgetMessages();
    const uint32_t requests = requestNumber;
    command(IDM_LEADING_BLANKS);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(requestNumber, requests + 1);
    command(IDM_EXIT);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_TRUE(quitPosted());
}

void emptyClipboard()
{
    WinOpenClipbrd(anchorBlock);
    WinEmptyClipbrd(anchorBlock);
    WinCloseClipbrd(anchorBlock);
}

// The composite list from its first line to its last.
std::vector<int32_t> compositeChain()
{
    std::vector<int32_t> lines;
    for (int32_t line = nextLine[0]; line != 0 && lines.size() <= size_t(maxLines); line = nextLine[line])
        lines.push_back(line);
    return lines;
}

// The menu's state is no guard: while a comparison runs every key reaches
// the client, and none of them may read or change the LineTable, which is
// the worker's then, or move the view.
TEST_F(ClientTest, KeysWhileAComparisonRunsLeaveTheLineTableAlone)
{
    compare();
    putClipboardText("pasted\n");
    const std::vector<int32_t> chain = compositeChain();
    command(IDM_INTERLEAVE);
    ASSERT_EQ(resultsAvailable, 0);
    const ViewPosition before = livePosition;
    const struct {
        USHORT vk;
        USHORT character;
        ULONG modifiers;
    } keys[] = {
        {VK_INSERT, 0, HOSTTEST_SHIFT}, {VK_INSERT, 0, HOSTTEST_CTRL}, {VK_DELETE, 0, HOSTTEST_SHIFT},
        {VK_DELETE, 0, HOSTTEST_ALT},   {0, 'm', HOSTTEST_ALT},        {0, 'w', HOSTTEST_ALT},
        {0, 'v', HOSTTEST_ALT},         {VK_SPACE, 0, 0},              {VK_DOWN, 0, 0},
        {VK_PAGEDOWN, 0, 0},            {VK_RIGHT, 0, 0},
    };
    for (const auto& key : keys) {
        // Save refuses with a problem box while there is no composite.
        if (key.character == 'v')
            answerMessageBoxes({MBID_OK});
        hostTestKey(clientWindow, key.vk, key.character, key.modifiers);
        pumpEvents();
        const std::string name = std::to_string(key.vk) + "/" + char(key.character ? key.character : ' ');
        EXPECT_EQ(resultsAvailable, 0) << name;
        EXPECT_TRUE(samePosition(livePosition, before)) << name;
        EXPECT_EQ(compositeChain(), chain) << name;
        EXPECT_EQ(markedCount, 0) << name;
        EXPECT_EQ(compositeEdited, 0) << name;
    }
}

TEST_F(ClientTest, EditMenuFollowsMarksClipboardAndResults)
{
    const struct {
        bool results;
        int32_t marked;
        bool clipboard;
        bool cutCopyDelete;
        bool paste;
    } cases[] = {
        {true, 0, false, false, false},
        {true, 2, false, true, false},
        {true, 0, true, false, true},
        {true, 1, true, true, true},
        // Without results every one of them would touch the worker's table.
        {false, 1, true, false, false},
    };
    compare();
    for (const auto& c : cases) {
        resultsAvailable = c.results;
        markedCount = c.marked;
        if (c.clipboard)
            putClipboardText("pasted\n");
        else
            emptyClipboard();
        WinSendMsg(clientWindow, WM_INITMENU, MPFROMSHORT(IDM_EDIT), 0);
        for (USHORT id : {IDM_CUT, IDM_COPY, IDM_DELETE})
            EXPECT_EQ(disabled(id), !c.cutCopyDelete) << id << " marked " << c.marked;
        EXPECT_EQ(disabled(IDM_PASTE), !c.paste) << "clipboard " << c.clipboard;
        EXPECT_FALSE(disabled(IDM_MARK_ALL));
        EXPECT_FALSE(disabled(IDM_UNMARK_ALL));
    }
    markedCount = 0;
    // Another submenu changes nothing.
    putClipboardText("x");
    markedCount = 3;
    WinSendMsg(clientWindow, WM_INITMENU, MPFROMSHORT(IDM_VIEW), 0);
    EXPECT_TRUE(disabled(IDM_PASTE));
    markedCount = 0;
    emptyClipboard();
}

TEST_F(ClientTest, FailedComparisonRetriesWithTheChosenFiles)
{
    command(IDM_REFRESH);
    std::strcpy(messageBuffer, "failed to open /nowhere/a.txt");
    const uint32_t requests = requestNumber;
    answerMessageBoxes({MBID_OK});
    scriptDialogs({[](HWND dialog) { WinDismissDlg(dialog, 1); }});
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(lastMessage(), "failed to open /nowhere/a.txt");
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(requestNumber, requests + 1);
    EXPECT_EQ(latestRequest, requestNumber);
    EXPECT_EQ(pendingWork, RELOAD);
    EXPECT_EQ(resultsAvailable, 0);
    EXPECT_FALSE(quitPosted());
}

bool profileWritten()
{
    unsigned char bytes[200];
    ULONG size = sizeof bytes;
    return PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", bytes, &size) && size == settingsSize;
}

// Cancelling the retry of a first comparison that failed closes the
// window: the program started with files it could not compare, and there is
// nothing to keep. No save question comes, as there is no composite.
TEST_F(ClientTest, FirstComparisonFailedAndCancelledEndsTheProgram)
{
    std::strcpy(messageBuffer, "failed to open /nowhere/a.txt: No such file or directory");
    answerMessageBoxes({MBID_OK});
    scriptDialogs({[](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0); }});
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(lastMessage(), "failed to open /nowhere/a.txt: No such file or directory");
    EXPECT_EQ(pendingWork, QUIT);
    EXPECT_TRUE(quitPosted());
    EXPECT_TRUE(profileWritten());
}

// After results were shown, a failed comparison never ends the program.
TEST_F(ClientTest, FailedComparisonAfterResultsCancelledGoesOn)
{
    compare();
    markEdited();
    answerMessageBoxes({MBID_YES});
    command(IDM_REFRESH);
    ASSERT_EQ(resultsAvailable, 0);
    std::strcpy(messageBuffer, "too many lines - must be less than 65536 in total");
    answerMessageBoxes({MBID_OK});
    scriptDialogs({[](HWND dialog) { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL_BUTTON), 0); }});
    WinPostMsg(clientWindow, WM_COMPARE_FAILED, MPFROMLONG(latestRequest), 0);
    pumpEvents();
    EXPECT_EQ(lastMessage(), "too many lines - must be less than 65536 in total");
    EXPECT_NE(pendingWork, QUIT);
    EXPECT_FALSE(quitPosted());
}

// Exit with an edited composite asks whether to save it: Cancel keeps the
// program and everything in it; No writes the settings and ends. (Yes saves
// first: the save tests drive it.)
struct ExitCase {
    const char* name;
    ULONG answer;
    bool ends;
};

class ExitTest : public ClientTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitTest, AnswerDecidesWhetherTheProgramEnds)
{
    const ExitCase& c = GetParam();
    compare();
    markEdited();
    settings.showLineNumbers = 1;
    answerMessageBoxes({c.answer});
    command(IDM_EXIT);
    EXPECT_EQ(lastMessage(), "Do you want to save the changed composite?");
    EXPECT_EQ(quitPosted(), c.ends);
    ASSERT_EQ(profileWritten(), c.ends);
    if (!c.ends) {
        EXPECT_EQ(compositeEdited, 1);
        return;
    }
    Settings stored = {};
    ULONG size = settingsSize;
    PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", &stored, &size);
    EXPECT_EQ(stored.showLineNumbers, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitTest,
                         ::testing::Values(ExitCase{"Cancel", MBID_CANCEL, false}, ExitCase{"No", MBID_NO, true}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(ClientTest, SaveApplicationWritesWithoutEnding)
{
    WinSendMsg(clientWindow, WM_SAVEAPPLICATION, 0, 0);
    pumpEvents();
    EXPECT_TRUE(profileWritten());
    EXPECT_FALSE(quitPosted());
}

// The LineTable is painted only while it is the window's: once a new
// comparison is requested, a repaint shows nothing of the old results.
TEST_F(ClientTest, ResultsArePaintedOnlyWhileAvailable)
{
    EXPECT_EQ(bluePixels(), 0);
    compare();
    EXPECT_GT(bluePixels(), 0);
    command(IDM_INTERLEAVE);
    WinInvalidateRect(clientWindow, nullptr, TRUE);
    pumpEvents();
    EXPECT_EQ(bluePixels(), 0);
}

TEST_F(ClientTest, AcceleratorsReachTheirCommands)
{
    compare();
    const struct {
        USHORT vk;
        USHORT character;
        ULONG modifiers;
        int32_t view;
        uint16_t lineNumbers;
    } keys[] = {
        {0, 'a', HOSTTEST_ALT, 0, 0},
        {0, 'b', HOSTTEST_ALT, 1, 0},
        {0, 'n', HOSTTEST_ALT, 1, 1},
        {0, 'c', HOSTTEST_ALT, 2, 1},
    };
    for (const auto& key : keys) {
        hostTestKey(clientWindow, key.vk, key.character, key.modifiers);
        pumpEvents();
        EXPECT_EQ(currentView, key.view) << char(key.character);
        EXPECT_EQ(settings.showLineNumbers, key.lineNumbers) << char(key.character);
    }
    hostTestKey(clientWindow, VK_F3, 0, 0);
    pumpEvents();
    EXPECT_TRUE(quitPosted());
}

// What reaches the program while the keys are pressed: commands for the
// client, system commands for the frame. The program itself sees none of
// them, nor the menu's update before a key's command, so that every item
// stays enabled.
std::vector<std::pair<ULONG, USHORT>> commandsSeen;
PFNWP clientBefore;
PFNWP frameBefore;

MRESULT recordClientCommands(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND || msg == WM_INITMENU) {
        if (msg == WM_COMMAND)
            commandsSeen.emplace_back(msg, SHORT1FROMMP(mp1));
        return 0;
    }
    return clientBefore(hwnd, msg, mp1, mp2);
}

MRESULT recordFrameCommands(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_SYSCOMMAND) {
        commandsSeen.emplace_back(msg, SHORT1FROMMP(mp1));
        return 0;
    }
    return frameBefore(hwnd, msg, mp1, mp2);
}

// A key as a menu item's text names it after its tab ("Alt+O", "Shift+Del",
// "F3"): a virtual key or a character, with HOSTTEST_* modifiers.
struct NamedKey {
    USHORT vk;
    USHORT character;
    ULONG modifiers;
};

bool keyFromName(std::string name, NamedKey* key)
{
    *key = NamedKey{0, 0, 0};
    const struct {
        const char* prefix;
        ULONG modifier;
    } modifiers[] = {{"Ctrl+", HOSTTEST_CTRL}, {"Shift+", HOSTTEST_SHIFT}, {"Alt+", HOSTTEST_ALT}};
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : modifiers)
            if (name.rfind(m.prefix, 0) == 0) {
                key->modifiers |= m.modifier;
                name.erase(0, std::strlen(m.prefix));
                found = true;
            }
    }
    if (name == "Del")
        key->vk = VK_DELETE;
    else if (name == "Ins")
        key->vk = VK_INSERT;
    else if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
        key->vk = USHORT(VK_F1 + std::stoi(name.substr(1)) - 1);
    else if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        key->character = USHORT(std::tolower(static_cast<unsigned char>(name[0])));
    else
        return false;
    return true;
}

// Every key a menu item shows after its text, pressed in the main window,
// gives that item's command: the menu names no key the program does not know.
TEST_F(ClientTest, EveryKeyTheMenuShowsGivesItsItemsCommand)
{
    compare();
    const MenuResource& menu = programResources.menus[0];
    std::vector<const MenuItemResource*> items;
    for (ULONG i = 0; i < menu.count; ++i) {
        items.push_back(&menu.items[i]);
        for (ULONG k = 0; k < menu.items[i].submenuCount; ++k)
            items.push_back(&menu.items[i].submenu[k]);
    }
    for (const MenuItemResource* item : items)
        if (item->id != 0)
            WinSendMsg(menuHandle, MM_SETITEMATTR, MPFROM2SHORT(item->id, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    clientBefore = WinSubclassWindow(clientWindow, recordClientCommands);
    frameBefore = WinSubclassWindow(frameWindow, recordFrameCommands);
    int keys = 0;
    for (const MenuItemResource* item : items) {
        const char* tab = item->text ? std::strchr(item->text, '\t') : nullptr;
        if (tab == nullptr)
            continue;
        NamedKey key;
        ASSERT_TRUE(keyFromName(tab + 1, &key)) << item->text;
        commandsSeen.clear();
        hostTestKey(clientWindow, key.vk, key.character, key.modifiers);
        pumpEvents();
        const ULONG message = (item->style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        EXPECT_EQ(commandsSeen, (std::vector<std::pair<ULONG, USHORT>>{{message, item->id}})) << item->text;
        ++keys;
    }
    WinSubclassWindow(frameWindow, frameBefore);
    WinSubclassWindow(clientWindow, clientBefore);
    EXPECT_GT(keys, 0);
}

} // namespace
