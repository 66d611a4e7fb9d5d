// The display string of one line: line number, mark column, separator, TAB
// expansion, horizontal offset, the 512-byte cut and the line ends, on a
// fixture pair compared by the real engine.
#include "engine/jobfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/navigation.h"
#include "viewer/render.h"

#include <ostream>
#include <string>

namespace {

const std::string sep(1, separatorByte);

// File A: 13 lines, the last cut short by the end-of-text byte; file B: 3.
std::string fileA()
{
    std::string text = "a\tb\n";                            // 1
    text += std::string(600, 'x') + "\n";                   // 2
    text += std::string(503, 'y') + "\tz\n";                // 3
    text += "ab\rcd\n";                                     // 4
    text += "\n";                                           // 5
    for (int n = 6; n <= 12; ++n)
        text += "line" + std::to_string(n) + "\n";          // 6..12
    text += "abc\x1A" "def\n";                              // 13
    return text;
}

struct RenderCase {
    const char* name;
    int32_t line;
    uint16_t showLineNumbers;
    int32_t tabWidth;
    int32_t firstColumn;
    View view;
    std::string expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RenderCase& c, std::ostream* out)
{
    *out << c.name;
}

class RenderLineTest : public JobTest, public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        ASSERT_EQ(compare(fileA(), "b1\nb2\nb3\n"), 1);
        ASSERT_EQ(lineCount[0], 13);
        lineMark[6] = -1; // a marked line
    }
    void TearDown() override
    {
        currentView = VIEW_COMPOSITE;
        JobTest::TearDown();
    }

    std::string render(int32_t line, int32_t firstColumn)
    {
        LONG foreground = 0, background = 0;
        const uint32_t n = renderLine(line, firstColumn, &foreground, &background);
        EXPECT_LE(n, displayLimit);
        EXPECT_EQ(foreground, settings.colours[lineColour[line]]);
        EXPECT_EQ(background, settings.colours[lineBackground[line]]);
        return std::string(messageBuffer, n);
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
    lineColour[pasted] = slotUnmatched;
    lineBackground[pasted] = slotMatchedBackground;
    lineMark[pasted] = 0;
    settings.showLineNumbers = 1;
    currentView = VIEW_COMPOSITE;
    EXPECT_EQ(render(pasted, 1), "    0 " + sep + "pasted");
}

TEST_F(RenderLineTest, HugeTabWidthStillStopsAt512)
{
    settings.tabWidth = 0x7FFFFFFF;
    settings.showLineNumbers = 0;
    currentView = VIEW_FILE_A;
    const std::string shown = render(1, 1);
    EXPECT_EQ(shown, " " + sep + "a" + std::string(509, ' '));
}

} // namespace
