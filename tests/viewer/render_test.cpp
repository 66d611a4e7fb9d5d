// The display string of one line: line number, mark column, separator, TAB
// expansion, horizontal offset counted in display cells, the 512-byte cut
// and the line ends, on a fixture pair compared by the real engine.
#include "engine/jobfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/navigation.h"
#include "viewer/overview.h"
#include "viewer/render.h"
#include "support/printing.h"

#include <ostream>
#include <string>

namespace {

using support::PrintTo;

const std::string sep(1, separatorByte);

// File A: 13 lines, the last cut short by the end-of-text byte; file B: 3.
std::string fileA()
{
    // The TAB is one byte here and becomes as many blanks as the tab width says, so at width 4 b
    // stands in column 6.
    std::string text = "a\tb\n";                            // 1
    // Longer than the display string can hold, so it tests the cut both from column 1 and from a
    // later column.
    text += std::string(600, 'x') + "\n";                   // 2
    // Sized so that the cut falls inside the TAB's blanks: a 7-byte prefix and 503 y make 510
    // bytes, which leaves room for two of the four blanks and none for z.
    text += std::string(503, 'y') + "\tz\n";                // 3
    text += "ab\rcd\n";                                     // 4
    text += "\n";                                           // 5
    for (int n = 6; n <= 12; ++n)
        text += "line" + std::to_string(n) + "\n";          // 6..12
    // The literal is split because a hex escape takes every hex digit that follows, and d, e and f
    // are hex digits.
    text += "abc\x1A" "def\n";                              // 13
    return text;
}

// One call of renderLine with the settings it runs under. The line is an index into the table both
// files share, so with 13 lines in A the third line of B is 16; firstColumn counts from 1, and
// expected includes the prefix.
struct RenderCase {
    const char* name;
    int32_t line;
    uint16_t showLineNumbers;
    int32_t tabWidth;
    int32_t firstColumn;
    View view;
    std::string expected;
};

class RenderLineTest : public JobTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        ASSERT_EQ(compare(fileA(), "b1\nb2\nb3\n"), 1);
        ASSERT_EQ(lineCount[0], 13);
        // Set after the compare, which fills the line table. The composite shows it as an asterisk
        // before the separator; a file view leaves a blank there.
        lineMark[6] = -1; // a marked line
        overviewScale = 13; // as the window sets it when these results arrive
    }
    void TearDown() override
    {
        // The view is a global that outlives the test, so it is put back for whichever test runs
        // next.
        currentView = VIEW_COMPOSITE;
        JobTest::TearDown();
    }

    // Renders into the shared displayString and copies out the returned number of bytes. The
    // checks here are EXPECT because the ASSERT macros need a function that returns void.
    std::string render(int32_t line, int32_t firstColumn)
    {
        LONG foreground = 0, background = 0;
        const uint32_t n = renderLine(line, firstColumn, &foreground, &background);
        EXPECT_LE(n, displayLimit);
        // The line table holds slot numbers, and renderLine must hand back the colours the
        // settings give for those slots.
        EXPECT_EQ(foreground, settings.colours[lineColour[line]]);
        EXPECT_EQ(background, settings.colours[lineBackground[line]]);
        return std::string(displayString, n);
    }
};

TEST_P(RenderLineTest, BuildsTheDisplayString)
{
    const RenderCase& c = GetParam();
    settings.showLineNumbers = c.showLineNumbers;
    settings.tabWidth = c.tabWidth;
    currentView = c.view;
    EXPECT_EQ(render(c.line, c.firstColumn), c.expected);
}

// With line numbers on, the prefix is five digits' width, the mark and the separator, 7 bytes in
// all, so 505 characters fill the 512.
const std::string x505(505, 'x');
const std::string y503(503, 'y');

INSTANTIATE_TEST_SUITE_P(
    Lines, RenderLineTest,
    ::testing::Values(
        RenderCase{"FileALineNumber", 12, 1, 4, 1, VIEW_FILE_A, "   12 " + sep + "line12"},
        RenderCase{"FileBLineNumberedInItsFile", 16, 1, 4, 1, VIEW_FILE_B, "    3 " + sep + "b3"},
        RenderCase{"CompositeShowsOwnFileNumbers", 16, 1, 4, 1, VIEW_COMPOSITE, "    3 " + sep + "b3"},
        RenderCase{"NoNumbers", 12, 0, 4, 1, VIEW_FILE_A, " " + sep + "line12"},
        RenderCase{"TabIsFourBlanks", 1, 0, 4, 1, VIEW_FILE_A, " " + sep + "a    b"},
        RenderCase{"FirstColumnStartsInsideTab", 1, 0, 4, 3, VIEW_FILE_A, " " + sep + "   b"},
        RenderCase{"TabWidthZeroDropsTab", 1, 0, 0, 1, VIEW_FILE_A, " " + sep + "ab"},
        RenderCase{"TabNoTabStop", 1, 1, 3, 1, VIEW_FILE_A, "    1 " + sep + "a   b"},
        RenderCase{"OffsetPastTheText", 12, 1, 4, 50, VIEW_FILE_A, "   12 " + sep},
        RenderCase{"LongLineCutAt512", 2, 1, 4, 1, VIEW_FILE_A, "    2 " + sep + x505},
        RenderCase{"OffsetKeepsThePrefix", 2, 1, 4, 100, VIEW_FILE_A, "    2 " + sep + std::string(501, 'x')},
        RenderCase{"TabCutAt512", 3, 1, 4, 1, VIEW_FILE_A, "    3 " + sep + y503 + "  "},
        RenderCase{"StopsAtCarriageReturn", 4, 0, 4, 1, VIEW_FILE_A, " " + sep + "ab"},
        RenderCase{"EmptyLineIsThePrefix", 5, 1, 4, 1, VIEW_FILE_A, "    5 " + sep},
        RenderCase{"StopsAtEndOfText", 13, 0, 4, 1, VIEW_FILE_A, " " + sep + "abc"},
        RenderCase{"MarkShownInComposite", 6, 1, 4, 1, VIEW_COMPOSITE, "    6*" + sep + "line6"},
        RenderCase{"MarkHiddenInFileView", 6, 1, 4, 1, VIEW_FILE_A, "    6 " + sep + "line6"},
        RenderCase{"MarkColumnWithoutNumbers", 6, 0, 4, 1, VIEW_COMPOSITE, "*" + sep + "line6"}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

TEST_F(RenderLineTest, PastedLineShowsNumberZero)
{
    // The entry at nextFreeLine is writable after a job; a paste fills it so.
    const int32_t pasted = nextFreeLine;
    lineText[pasted] = "pasted\n";
    // Both slots must be set, since render() looks up the expected colours through them.
    lineColour[pasted] = slotUnmatched;
    lineBackground[pasted] = slotMatchedBackground;
    lineMark[pasted] = 0;
    settings.showLineNumbers = 1;
    currentView = VIEW_COMPOSITE;
    EXPECT_EQ(render(pasted, 1), "    0 " + sep + "pasted");
}

TEST_F(RenderLineTest, HugeTabWidthStillStopsAt512)
{
    // The largest 32-bit signed value, so a column sum that adds the whole width would overflow.
    // The 2-byte prefix and a leave 509 bytes for blanks, and b is lost.
    settings.tabWidth = 0x7FFFFFFF;
    settings.showLineNumbers = 0;
    currentView = VIEW_FILE_A;
    const std::string shown = render(1, 1);
    EXPECT_EQ(shown, " " + sep + "a" + std::string(509, ' '));
}

} // namespace

namespace {

// Columns are display cells: a UTF-8 character is one (two when wide, none
// for a combining mark); any other byte is one.
std::string textLines()
{
    std::string text = "Caf\xC3\xA9 na\xC3\xAFve\n";                 // 1: UTF-8 accents
    text += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Ex\n";          // 2: three wide characters, then x
    text += "e\xCC\x81xy\n";                                      // 3: e with a combining acute
    text += "caf\xE9 x\n";                                         // 4: Latin-1
    text += "\xF0\x9F\x98\x80\tz\n";                              // 5: an emoji above U+FFFF, TAB
    // The leading a puts the cut inside a character. Without it, the 2-byte prefix and 170
    // characters of 3 bytes would fill 512 exactly.
    text += "a";                                                    // 6: a, 171 wide characters
    for (int k = 0; k < 171; ++k)
        text += "\xE6\x97\xA5";
    text += "\n";
    // The first lead byte is followed by a bracket and the second sequence ends at the newline, so
    // each of the four bytes counts as one column.
    text += "\xC3(\xE6\x97\n";                                     // 7: broken sequences
    text += "x\xB3 \xC2\xB3\n";                                    // 8: superscript 3, Latin-1 and UTF-8
    return text;
}

struct CellCase {
    const char* name;
    int32_t line;
    int32_t firstColumn;
    std::string expected; // the text part after the prefix
};

// Line numbers are off, which makes the prefix 2 bytes: the mark column and the separator.
class RenderCellsTest : public JobTest, public ::testing::WithParamInterface<CellCase> {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        ASSERT_EQ(compare(textLines(), "other\n"), 1);
        ASSERT_EQ(lineCount[0], 8);
        settings.showLineNumbers = 0;
        settings.tabWidth = 2;
        currentView = VIEW_FILE_A;
    }
    void TearDown() override
    {
        currentView = VIEW_COMPOSITE;
        JobTest::TearDown();
    }
};

TEST_P(RenderCellsTest, CountsColumnsInCells)
{
    const CellCase& c = GetParam();
    LONG foreground = 0, background = 0;
    const uint32_t n = renderLine(c.line, c.firstColumn, &foreground, &background);
    // Stops the test before a length beyond the limit is used to read displayString.
    ASSERT_LE(n, displayLimit);
    EXPECT_EQ(std::string(displayString, n), " " + sep + c.expected);
}

// 2 + 1 + 169 * 3 = 510 bytes: the 170th character would pass 512.
const std::string wideCut = [] {
    std::string s = "a";
    for (int k = 0; k < 169; ++k)
        s += "\xE6\x97\xA5";
    return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Text, RenderCellsTest,
    ::testing::Values(
        CellCase{"Utf8Whole", 1, 1, "Caf\xC3\xA9 na\xC3\xAFve"},
        CellCase{"Utf8AccentIsOneColumn", 1, 4, "\xC3\xA9 na\xC3\xAFve"},
        CellCase{"Utf8AfterAccent", 1, 8, "\xC3\xAFve"},
        CellCase{"WideCharacterTakesTwoColumns", 2, 3, "\xE6\x9C\xAC\xE8\xAA\x9Ex"},
        CellCase{"WideCharacterCutLeavesABlank", 2, 2, " \xE6\x9C\xAC\xE8\xAA\x9Ex"},
        CellCase{"AfterThreeWideCharacters", 2, 7, "x"},
        CellCase{"MarkJoinsItsCharacter", 3, 1, "e\xCC\x81xy"},
        CellCase{"MarkGoesWithADroppedCharacter", 3, 2, "xy"},
        CellCase{"Latin1ByteIsOneColumn", 4, 4, "\xE9 x"},
        CellCase{"Latin1AfterTheByte", 4, 5, " x"},
        CellCase{"EmojiIsTwoColumnsThenTab", 5, 3, "  z"},
        CellCase{"EmojiWhole", 5, 1, "\xF0\x9F\x98\x80  z"},
        CellCase{"ASequenceIsNeverCutAt512", 6, 1, wideCut},
        CellCase{"BrokenSequencesAreBytes", 7, 2, "(\xE6\x97"},
        CellCase{"BrokenLeadByteIsOneColumn", 7, 1, "\xC3(\xE6\x97"},
        // The separator byte stays the only lone 179: a Latin-1 one goes as UTF-8.
        CellCase{"Latin1SuperscriptIsNotTheSeparator", 8, 1, "x\xC2\xB3 \xC2\xB3"},
        CellCase{"Latin1SuperscriptTakesOneColumn", 8, 3, " \xC2\xB3"}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

} // namespace
