// Copy, cut, delete, paste, Mark all and Unmark all on the composite,
// through the client's commands and the layer's clipboard: the text other
// programs see, bytes that come back unchanged, the window's top line and
// cursor after a delete, the line-number limit of a paste, pasted bytes
// kept as they are, the room a paste makes in the LineTable, memory refused
// to an edit or a save, and a rebuilt composite after a paste.
#include "editfixture.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/worker.h"
#include "host/base/syscalls.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/linewidth.h"
#include "viewer/marking.h"
#include "viewer/navigation.h"
#include "viewer/render.h"

#include <sys/mman.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

std::string numberedLines(int count)
{
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "line " + std::to_string(n) + "\n";
    return text;
}

// Marks the composite lines at these positions (from 0).
void markPositions(std::initializer_list<int> positions)
{
    const std::vector<int32_t> lines = EditTest::compositeLines();
    for (int position : positions)
        setLineMark(clientWindow, lines[position], 0, -1);
}

std::string clipboardBytes()
{
    WinOpenClipbrd(anchorBlock);
    const char* text = reinterpret_cast<const char*>(WinQueryClipbrdData(anchorBlock, CF_TEXT));
    std::string bytes = text ? text : "";
    WinCloseClipbrd(anchorBlock);
    return bytes;
}

class EditingTest : public EditTest {
protected:
    void TearDown() override
    {
        hostResetSyscalls();
        EditTest::TearDown();
    }
};

// The text line shows: what follows the separator of its display string.
std::string shownText(int32_t line)
{
    LONG foreground, background;
    const std::string shown(displayString, renderLine(line, 1, &foreground, &background));
    return shown.substr(shown.find(separatorByte) + 1);
}

// A file A whose last line has no line end, and a file B with nothing in
// common: the composite is A's lines, then B's. Copied, that line gets A's
// line end when a copied line follows it, as the screen shows it; the last
// copied line keeps its bytes.
TEST_F(EditingTest, CopyEndsALineWithoutLineEndBeforeTheNext)
{
    const struct {
        const char* what;
        const char* textA;
        std::initializer_list<int> marked;
        const char* copied;
    } cases[] = {
        {"LF", "first\nlast of a", {0, 1, 2}, "first\nlast of a\nb one\n"},
        {"CR LF", "first\r\nlast of a", {0, 1, 2}, "first\r\nlast of a\r\nb one\n"},
        {"only the line", "last of a", {0, 1}, "last of a\nb one\n"},
        {"copied last", "first\nlast of a", {0, 1}, "first\nlast of a"},
    };
    for (const auto& c : cases) {
        compare(c.textA, "b one\nb two\n");
        markPositions(c.marked);
        command(IDM_COPY);
        EXPECT_EQ(clipboardBytes(), c.copied) << c.what;
        EXPECT_EQ(hostTestClipboardText(), c.copied) << c.what;
        // Copying is no edit.
        EXPECT_EQ(compositeEdited, 0) << c.what;
        EXPECT_EQ(markedCount, LineNumber(c.marked.size())) << c.what;
    }
}

// Pasted text from another program rarely ends with a line end: copied
// again with a line after it, its last line gets the line end of the
// pasted text (LF for a single line), whatever the lines around it end in.
TEST_F(EditingTest, CopyEndsAPastedLastLineBeforeTheNext)
{
    compare("a\r\n", "a\r\n");
    hostTestSetClipboardText("p1\r\np2");
    command(IDM_PASTE);
    ASSERT_EQ(compositeTexts(), (Texts{"a\r\n", "p1\r\n", "p2"}));
    hostTestSetClipboardText("q");
    command(IDM_PASTE);
    ASSERT_EQ(compositeTexts(), (Texts{"a\r\n", "q", "p1\r\n", "p2"}));
    command(IDM_MARK_ALL);
    command(IDM_COPY);
    EXPECT_EQ(clipboardBytes(), "a\r\nq\np1\r\np2");
    // A line pasted after p2: p2 gets the CR LF its paste ends lines with.
    hostTestKey(clientWindow, VK_END, 0, HOSTTEST_CTRL);
    hostTestSetClipboardText("z\n");
    command(IDM_PASTE);
    command(IDM_MARK_ALL);
    command(IDM_COPY);
    EXPECT_EQ(clipboardBytes(), "a\r\nq\np1\r\np2\r\nz\n");
}

TEST_F(EditingTest, CopyKeepsCarriageReturnsAndBytesComeBackUnchanged)
{
    const struct {
        const char* what;
        std::string text;
        bool utf8; // another program gets the same bytes
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", true},
        {"UTF-8", "caf\xC3\xA9\n", true},
        // Not UTF-8: another program gets the character the viewer shows.
        {"Latin-1", "caf\xE9\n", false},
    };
    for (const auto& c : cases) {
        compare(c.text, c.text);
        const Texts original = compositeTexts();
        command(IDM_MARK_ALL);
        command(IDM_COPY);
        const std::string elsewhere = hostTestClipboardText();
        if (c.utf8)
            EXPECT_EQ(elsewhere, c.text) << c.what;
        else
            EXPECT_TRUE(elsewhere.size() == c.text.size() + 1 && elsewhere.rfind("caf", 0) == 0) << c.what;
        EXPECT_EQ(clipboardBytes(), c.text) << c.what;
        command(IDM_UNMARK_ALL);
        command(IDM_PASTE);
        // The pasted lines follow the cursor's line (the first) with the same bytes.
        std::string expected = original[0] + c.text;
        for (size_t i = 1; i < original.size(); ++i)
            expected += original[i];
        std::string composite;
        for (const std::string& text : compositeTexts())
            composite += text;
        EXPECT_EQ(composite, expected) << c.what;
    }
}

TEST_F(EditingTest, TextFromAnotherProgramIsPastedAsLines)
{
    compare(numberedLines(3), numberedLines(3));
    hostTestSetClipboardText("x\xE2\x82\xAC\ny");
    command(IDM_PASTE);
    EXPECT_EQ(compositeTexts(), (Texts{"line 1\n", "x\xE2\x82\xAC\n", "y", "line 2\n", "line 3\n"}));
}

// A paste of "a", LF, "b" after the fifth line: two new line numbers from
// nextFreeLine on, the last without LF, four more bytes.
TEST_F(EditingTest, PasteAfterALine)
{
    compare(numberedLines(9), numberedLines(9));
    const int32_t firstNew = nextFreeLine;
    const uint32_t bytes = compositeBytes;
    const std::vector<int32_t> before = compositeLines();
    for (int n = 0; n < 4; ++n)
        hostTestKey(clientWindow, VK_DOWN, 0, 0);
    pumpEvents();
    hostTestSetClipboardText("a\nb");
    command(IDM_PASTE);
    const std::vector<int32_t> after = compositeLines();
    ASSERT_EQ(after.size(), before.size() + 2);
    EXPECT_EQ(after[4], before[4]);
    EXPECT_EQ(after[5], firstNew);
    EXPECT_EQ(after[6], firstNew + 1);
    EXPECT_EQ(after[7], before[5]);
    EXPECT_EQ(prevLine[before[5]], firstNew + 1);
    EXPECT_EQ(lineBytes(firstNew), "a\n");
    EXPECT_EQ(lineBytes(firstNew + 1), "b");
    EXPECT_EQ(lineCount[2], 11);
    EXPECT_EQ(compositeBytes, bytes + 4);
    EXPECT_EQ(nextFreeLine, firstNew + 2);
    EXPECT_EQ(lineColour[firstNew], 4);
    EXPECT_EQ(lineBackground[firstNew], 7);
    EXPECT_EQ(compositeEdited, 1);
    EXPECT_EQ(windowText(titleStrip), "Composite (EDITED)");
    // The window and the cursor stay.
    EXPECT_EQ(livePosition.topRow, 1);
    EXPECT_EQ(livePosition.cursorRow, 5);
}

TEST_F(EditingTest, PasteIntoAnEmptyCompositeStartsTheWindowOnIt)
{
    compare(numberedLines(4), numberedLines(4));
    command(IDM_MARK_ALL);
    command(IDM_DELETE);
    ASSERT_EQ(lineCount[2], 0);
    hostTestSetClipboardText("new 1\nnew 2\n");
    command(IDM_PASTE);
    EXPECT_EQ(compositeTexts(), (Texts{"new 1\n", "new 2\n"}));
    EXPECT_EQ(livePosition.topLine, nextLine[0]);
    EXPECT_EQ(livePosition.topRow, 1);
    EXPECT_EQ(livePosition.cursorRow, 1);
}

// The horizontal range reaches the widest line in columns: a line with
// TABs may be the widest in either file though it has fewer bytes.
TEST_F(EditingTest, TheWidestLineCountsTheTabsOfEitherFile)
{
    const struct {
        const char* name;
        const char* textA;
        const char* textB;
        int32_t columns; // of the widest line, its LF included
    } cases[] = {
        {"no TAB", "wwwwwwwwww\n", "www\n", 11},
        {"TABs in file A", "\t\t\tx\n", "wwwwwwwwww\n", 3 * 8 + 2},
        {"TABs in file B", "wwwwwwwwww\n", "\t\t\tx\n", 3 * 8 + 2},
        {"TABs narrower than the bytes", "\tx\n", "wwwwwwwwww\n", 11},
    };
    settings.tabWidth = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        compare(c.textA, c.textB);
        // And the room beside a line.
        EXPECT_EQ(maxLineWidth, c.columns + 7);
    }
}

// A pasted line wider than every file line widens the horizontal range (a
// TAB counts its width) for as long as the Composite holds it; the range is
// measured again without it once it is deleted.
TEST_F(EditingTest, PastedLinesWidenTheHorizontalRange)
{
    settings.tabWidth = 8;
    compare(numberedLines(3), numberedLines(3));
    const int32_t filesWidth = maxLineWidth;
    const std::string pasted = "\t" + std::string(300, 'w') + "\nshort\n";
    hostTestSetClipboardText(pasted.c_str());
    command(IDM_PASTE);
    // Eight columns of TAB, 300, the LF and the room beside a line.
    EXPECT_EQ(maxLineWidth, 8 + 300 + 1 + 7);
    pumpEvents();
    const USHORT last = USHORT(maxLineWidth + 1 - viewerLayout.visibleColumns);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(horizontalScrollBar, SBM_QUERYRANGE, 0, 0)), LONGFROMMP(MPFROM2SHORT(1, last)))
        << "the bar does not reach the pasted line's end";

    markPositions({1});
    command(IDM_DELETE);
    ASSERT_EQ(compositeTexts(), (Texts{"line 1\n", "short\n", "line 2\n", "line 3\n"}));
    measureLineWidth(); // as a new TAB width has it done
    EXPECT_EQ(maxLineWidth, filesWidth);
}

// Pasted bytes stay as they are: a 0x1A is a byte of its line like any
// other, shown, copied and counted, and no byte after it is lost.
TEST_F(EditingTest, PastedBytesAreKeptAsTheyAre)
{
    const struct {
        const char* text;
        Texts lines;
    } cases[] = {
        {"p1\x1Ahidden\np2\n", {"p1\x1Ahidden\n", "p2\n"}},
        {"tail\x1A", {"tail\x1A"}},
        {"\x1A\n\x1A", {"\x1A\n", "\x1A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        compare(numberedLines(2), numberedLines(2));
        const uint32_t bytes = compositeBytes;
        hostTestSetClipboardText(c.text);
        command(IDM_PASTE);
        Texts expected{"line 1\n"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("line 2\n");
        EXPECT_EQ(compositeTexts(), expected);
        EXPECT_EQ(compositeBytes, bytes + std::string(c.text).size() + 1);
        const std::vector<int32_t> lines = compositeLines();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            std::string text = c.lines[i];
            if (text.back() == '\n')
                text.pop_back();
            EXPECT_EQ(shownText(lines[1 + i]), text);
            setLineMark(clientWindow, lines[1 + i], 0, -1);
        }
        command(IDM_COPY);
        EXPECT_EQ(clipboardBytes(), c.text);
    }
}

// Two small files leave room in the LineTable for a few lines only: a large
// paste makes more and keeps what the lines there already had.
TEST_F(EditingTest, ALargePasteAfterASmallComparison)
{
    compare("a\nb\n", "b\nc\n");
    markPositions({0});
    const Texts before = compositeTexts();
    std::string text;
    for (int32_t n = 0; n < 100000; ++n)
        text += "p" + std::to_string(n) + "\n";
    hostTestSetClipboardText(text.c_str());
    command(IDM_PASTE);
    const Texts after = compositeTexts();
    ASSERT_EQ(after.size(), before.size() + 100000);
    EXPECT_EQ(after.front(), before.front());
    EXPECT_EQ(after[1], "p0\n");
    EXPECT_EQ(after[100000], "p99999\n");
    EXPECT_EQ(Texts(after.end() - 2, after.end()), Texts(before.end() - 2, before.end()));
    EXPECT_EQ(markPattern(), "*" + std::string(100000 + 2, '.'));
    const std::vector<int32_t> lines = compositeLines();
    EXPECT_EQ(lineBackground[lines.back()], 6) << "a line of file B";
    EXPECT_EQ(lineBackground[lines[100000]], 7) << "a pasted line";

    // The marked line goes to the clipboard and out of the composite.
    command(IDM_CUT);
    EXPECT_EQ(clipboardBytes(), "a\n");
    EXPECT_EQ(lineCount[2], int32_t(before.size()) + 100000 - 1);
}

int callsMade;
int failingCall; // 0: every call fails

void* mmapFailingAt(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    if (failingCall == 0 || ++callsMade == failingCall) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return ::mmap(address, length, prot, flags, fd, offset);
}

int mprotectFailingAt(void* address, size_t length, int prot)
{
    if (failingCall == 0 || ++callsMade == failingCall) {
        errno = ENOMEM;
        return -1;
    }
    return ::mprotect(address, length, prot);
}

const HostSyscall failingMmap = reinterpret_cast<HostSyscall>(&mmapFailingAt);
const HostSyscall failingMprotect = reinterpret_cast<HostSyscall>(&mprotectFailingAt);

// Memory refused to a copy, a cut, a paste or a save: the user is told,
// and the composite, its marks, the clipboard and the files stay as they
// were; Cut keeps the lines that did not reach the clipboard.
TEST_F(EditingTest, RefusedMemoryIsSaidAndChangesNothing)
{
    std::string manyLines;
    for (int32_t n = 0; n < 100000; ++n)
        manyLines += "m\n";
    const std::string pageOfLines(1500, '\n');
    const struct {
        const char* what;
        USHORT command;
        const std::string clipboard;
        const char* call;
        HostSyscall standIn;
        int failing;
        const char* message;
    } cases[] = {
        {"copy", IDM_COPY, "clip\n", "mmap", failingMmap, 0, "can't allocate memory to write to clipboard"},
        {"cut", IDM_CUT, "clip\n", "mmap", failingMmap, 0, "can't allocate memory to write to clipboard"},
        {"paste, its text", IDM_PASTE, "clip\n", "mmap", failingMmap, 1,
         "not enough memory to paste the clipboard text"},
        {"paste, a larger table", IDM_PASTE, manyLines, "mmap", failingMmap, 2,
         "not enough memory to paste the clipboard text"},
        {"paste, pages of the table", IDM_PASTE, pageOfLines, "mprotect", failingMprotect, 2,
         "not enough memory to paste the clipboard text"},
        {"save", IDM_SAVE, "clip\n", "mmap", failingMmap, 0, "can't allocate memory while saving composite"},
    };
    const std::string saved = folder + "/saved";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        compare("a\nb\nc\n", "a\nx\nc\n");
        hostTestSetClipboardText("edit\n");
        command(IDM_PASTE);
        markPositions({1, 2});
        hostTestSetClipboardText(c.clipboard.c_str());
        const Texts texts = compositeTexts();
        const std::string marks = markPattern();
        const uint32_t bytes = compositeBytes;
        const int32_t freeLine = nextFreeLine;
        const void* table = nextLine;
        if (c.command == IDM_SAVE)
            hostTestScriptFileDialog(saved.c_str());
        forgetMessages();
        answerMessageBoxes({MBID_OK});
        callsMade = 0;
        failingCall = c.failing;
        ASSERT_TRUE(hostSetSyscallPointer(c.call, c.standIn));
        command(c.command);
        hostResetSyscalls();
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(compositeTexts(), texts);
        EXPECT_EQ(markPattern(), marks);
        EXPECT_EQ(compositeBytes, bytes);
        EXPECT_EQ(nextFreeLine, freeLine);
        EXPECT_EQ(nextLine, table);
        EXPECT_EQ(compositeEdited, 1);
        EXPECT_EQ(clipboardBytes(), c.clipboard);
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

// An empty text is no text for the desktop clipboard: nothing changes.
TEST_F(EditingTest, PasteOfAnEmptyTextChangesNothing)
{
    compare(numberedLines(4), numberedLines(4));
    const uint32_t bytes = compositeBytes;
    hostTestSetClipboardText("");
    command(IDM_PASTE);
    EXPECT_EQ(lineCount[2], 4);
    EXPECT_EQ(compositeBytes, bytes);
    EXPECT_EQ(compositeEdited, 0);
}

// Pasted lines take numbers past 65,535 as any others; a paste that needs a
// number past the limit is refused whole and said so.
TEST_F(EditingTest, PasteBeyondTheLineNumberLimitIsRefusedWhole)
{
    compare(numberedLines(3), numberedLines(3));
    std::string text;
    for (int32_t n = 0; n < 70000; ++n)
        text += "p" + std::to_string(n) + "\n";
    hostTestSetClipboardText(text.c_str());
    command(IDM_PASTE);
    ASSERT_EQ(nextFreeLine, 7 + 70000);
    EXPECT_EQ(lineCount[2], 3 + 70000);
    EXPECT_EQ(lineBytes(7 + 69999), "p69999\n");

    const uint32_t bytes = compositeBytes;
    const LineNumber room = maxLines - nextFreeLine;
    hostTestSetClipboardText(std::string(size_t(room) + 1, '\n').c_str());
    answerMessageBoxes({MBID_OK});
    command(IDM_PASTE);
    EXPECT_EQ(lastMessage(), "can't paste " + std::to_string(room + 1) + " lines - only " + std::to_string(room) +
                                 " more lines fit in the composite");
    EXPECT_EQ(nextFreeLine, 7 + 70000);
    EXPECT_EQ(lineCount[2], 3 + 70000);
    EXPECT_EQ(compositeBytes, bytes);
}

TEST_F(EditingTest, DeleteKeepsTheWindowOnTheLinesThatStay)
{
    const struct {
        const char* what;
        int32_t top;                    // topRow before
        int32_t cursor;                 // cursorRow before
        std::vector<int> deleted;       // positions from 0
        int32_t topAfter, cursorAfter;  // topRow, cursorRow after
        int32_t topLinePosition;        // position (from 0) of the new top line before the delete
    } cases[] = {
        // The top line goes: the next line that stays takes its row.
        {"top line", 10, 12, {9, 10}, 10, 12, 11},
        // Everything from the top line on: the last line left becomes the top.
        {"top to end", 10, 12, {}, 9, 9, 8},
        {"above the window", 10, 12, {0, 1, 2}, 7, 9, 9},
    };
    for (const auto& c : cases) {
        compare(numberedLines(40), numberedLines(40));
        const std::vector<int32_t> lines = compositeLines();
        livePosition.topRow = c.top;
        livePosition.topLine = lines[c.top - 1];
        livePosition.cursorRow = c.cursor;
        if (c.deleted.empty())
            for (int position = c.top - 1; position < 40; ++position)
                setLineMark(clientWindow, lines[position], 0, -1);
        else
            for (int position : c.deleted)
                setLineMark(clientWindow, lines[position], 0, -1);
        command(IDM_DELETE);
        EXPECT_EQ(livePosition.topRow, c.topAfter) << c.what;
        EXPECT_EQ(livePosition.cursorRow, c.cursorAfter) << c.what;
        EXPECT_EQ(livePosition.topLine, lines[c.topLinePosition]) << c.what;
        EXPECT_EQ(markedCount, 0) << c.what;
        EXPECT_EQ(size_t(lineCount[2]), compositeLines().size()) << c.what;
    }
}

TEST_F(EditingTest, DeleteOfEverythingLeavesAnEmptyEditedComposite)
{
    compare(numberedLines(5), numberedLines(5));
    command(IDM_MARK_ALL);
    command(IDM_CUT);
    EXPECT_EQ(nextLine[0], 0);
    EXPECT_EQ(livePosition.topLine, 0);
    EXPECT_EQ(livePosition.topRow, 0);
    EXPECT_EQ(livePosition.cursorRow, 0);
    EXPECT_EQ(lineCount[2], 0);
    EXPECT_EQ(windowText(titleStrip), "Composite (EDITED)");
    // Cut copied first.
    EXPECT_EQ(clipboardBytes(), numberedLines(5));
    // Nothing is left to move to or mark.
    hostTestKey(clientWindow, VK_DOWN, 0, 0);
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    pumpEvents();
    EXPECT_EQ(markedCount, 0);
}

TEST_F(EditingTest, MarkAllThenUnmarkAllIsNoEdit)
{
    compare(numberedLines(5), "other\n");
    command(IDM_MARK_ALL);
    EXPECT_EQ(markPattern(), "******");
    EXPECT_EQ(markedCount, 6);
    command(IDM_UNMARK_ALL);
    EXPECT_EQ(markPattern(), "......");
    EXPECT_EQ(markedCount, 0);
    EXPECT_EQ(compositeEdited, 0);
}

// Interleave rebuilds the list from the match results: pasted lines are gone
// and their numbers free again, deleted lines are back, marks stay.
TEST_F(EditingTest, RebuiltCompositeDropsPastesAndRestoresDeletions)
{
    compare("a\nsame\nb\n", "c\nsame\nd\n");
    const Texts original = compositeTexts();
    const int32_t firstFree = nextFreeLine;
    hostTestSetClipboardText("pasted 1\npasted 2\n");
    command(IDM_PASTE);
    // a, pasted 1, pasted 2, c, same, b, d: delete a pasted line and two
    // of the files', then mark a line of A and the other pasted line.
    markPositions({1, 4, 5});
    command(IDM_DELETE);
    markPositions({0, 1});
    ASSERT_EQ(markedCount, 2);

    answerMessageBoxes({MBID_YES});
    command(IDM_INTERLEAVE);
    ASSERT_EQ(resultsAvailable, 0);
    finishComparison(REBUILD_COMPOSITE);
    EXPECT_EQ(compositeTexts(), original);
    EXPECT_EQ(markPattern(), "*....");
    EXPECT_EQ(markedCount, 1);
    EXPECT_EQ(nextFreeLine, firstFree);
    EXPECT_EQ(compositeEdited, 0);
    for (int32_t line : compositeLines())
        EXPECT_LE(line, totalLines);
}

// The keys work without the Edit menu ever being opened: the menu's state
// is brought up to date for an accelerator as it is when the menu opens.
TEST_F(EditingTest, AcceleratorsFollowMarksAndClipboard)
{
    compare(numberedLines(3), numberedLines(3));
    hostTestKey(clientWindow, VK_SPACE, ' ', 0);
    hostTestKey(clientWindow, VK_INSERT, 0, HOSTTEST_CTRL);
    pumpEvents();
    EXPECT_EQ(clipboardBytes(), "line 1\n");
    hostTestKey(clientWindow, VK_DELETE, 0, HOSTTEST_ALT);
    pumpEvents();
    EXPECT_EQ(compositeTexts(), (Texts{"line 2\n", "line 3\n"}));
    hostTestKey(clientWindow, VK_INSERT, 0, HOSTTEST_SHIFT);
    pumpEvents();
    EXPECT_EQ(compositeTexts(), (Texts{"line 2\n", "line 1\n", "line 3\n"}));
    // With nothing marked, Shift+Delete cuts nothing.
    hostTestKey(clientWindow, VK_DELETE, 0, HOSTTEST_SHIFT);
    pumpEvents();
    EXPECT_EQ(lineCount[2], 3);
}

// Without results, or outside the Composite, the editing commands leave the
// LineTable alone whatever the menu shows.
TEST_F(EditingTest, EditCommandsNeedTheCompositeWithResults)
{
    compare(numberedLines(5), numberedLines(5));
    hostTestSetClipboardText("pasted\n");
    command(IDM_FILE_A);
    for (USHORT id : {IDM_MARK_ALL, IDM_PASTE, IDM_CUT, IDM_DELETE})
        command(id);
    EXPECT_EQ(markedCount, 0);
    EXPECT_EQ(lineCount[2], 5);
    command(IDM_COMPOSITE);
    command(IDM_MARK_ALL);
    command(IDM_REFRESH);
    ASSERT_EQ(resultsAvailable, 0);
    for (USHORT id : {IDM_UNMARK_ALL, IDM_PASTE, IDM_CUT, IDM_DELETE, IDM_COPY})
        command(id);
    EXPECT_EQ(markedCount, 5);
    EXPECT_EQ(lineCount[2], 5);
    EXPECT_EQ(compositeEdited, 0);
    EXPECT_EQ(hostTestClipboardText(), "pasted\n");
}

// How many pixels of the title strip's place in the window differ from what
// the strip paints: the window's pixels are what the screen shows.
int stripPixelsAmiss()
{
    std::vector<uint32_t> window, strip;
    LONG windowWidth = 0, windowHeight = 0, stripWidth = 0, stripHeight = 0;
    if (!hostTestGrab(clientWindow, &window, &windowWidth, &windowHeight) ||
        !hostTestGrabWidget(titleStrip, &strip, &stripWidth, &stripHeight))
        return -1;
    int amiss = 0;
    for (LONG y = 0; y < stripHeight; ++y)
        for (LONG x = 0; x < stripWidth; ++x)
            amiss += window[size_t(viewerLayout.textAreaTop + y) * size_t(windowWidth) + size_t(x)] !=
                     strip[size_t(y) * size_t(stripWidth) + size_t(x)];
    return amiss;
}

// An edit by key changes the title as one from the menu does, and the
// strip shows it at once: the window's paint that follows must not leave
// the strip's place blank.
TEST_F(EditingTest, TheTitleStripShowsItsTextAfterAnEditByKey)
{
    const struct {
        const char* what;
        USHORT vk, character;
        ULONG modifiers;
        bool givesUpAnEdit; // asks first, and is answered Yes
        const char* title;
    } keys[] = {
        {"Shift+Ins", VK_INSERT, 0, HOSTTEST_SHIFT, false, "Composite (EDITED)"},
        {"Ctrl+V", 0, 'v', HOSTTEST_CTRL, false, "Composite (EDITED)"},
        {"Alt+Del", VK_DELETE, 0, HOSTTEST_ALT, false, "Composite (EDITED)"},
        {"Alt+U answered Yes", 0, 'u', HOSTTEST_ALT, true, "Composite"},
    };
    for (const auto& k : keys) {
        startComparison(RELOAD); // the title as a new comparison leaves it
        compare(numberedLines(40), numberedLines(40));
        hostTestSetClipboardText("pasted\n");
        hostTestKey(clientWindow, VK_SPACE, ' ', 0);
        if (k.givesUpAnEdit) {
            command(IDM_DELETE);
            scriptBoxes({[] { hostTestClickModalButton("Yes"); }});
        }
        pumpEvents();
        ASSERT_EQ(stripPixelsAmiss(), 0) << k.what;
        hostTestKey(clientWindow, k.vk, k.character, k.modifiers);
        // The worker answers before the strip is painted, as it does for a small pair.
        if (!resultsAvailable)
            finishComparison(REBUILD_COMPOSITE);
        pumpEvents();
        ASSERT_EQ(windowText(titleStrip), k.title) << k.what;
        EXPECT_EQ(stripPixelsAmiss(), 0) << k.what;
    }
}

} // namespace
