// The horizontal range in columns: on lines of two-byte characters, wide
// characters, combining marks and TABs as on plain ones, scrolling to the
// end of the range shows the widest line's last character with one blank
// column after it (line numbers on), and no further step is taken; a line
// wider than the display string allows ends the range at its limit; and a
// new TAB width gives a new range.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/linewidth.h"
#include "viewer/navigation.h"
#include "support/printing.h"

#include <ostream>
#include <string>

namespace {

using support::PrintTo;

std::string times(const std::string& piece, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += piece;
    return text;
}

const std::string eAcute = "\xC3\xA9";                              // U+00E9, one column
const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"; // three wide characters, six columns
const std::string combiningAcute = "\xCC\x81";                      // U+0301, joins the character before it

struct WidthCase {
    const char* name;
    std::string text;  // both files
    int32_t range;     // maxLineWidth: the widest line's columns, its LF and 7
    int32_t widestRow; // the row of the composite that shows the widest line
    bool endShown;     // the range reaches the line's end
};

class LineWidthTest : public ViewerTest, public ::testing::WithParamInterface<WidthCase> {
protected:
    // True when a pixel of text column `column` (0 = the left edge) of a row
    // is not the row's background.
    static bool inked(const ClientImage& image, int32_t row, LONG column, uint32_t background)
    {
        const ViewerLayout& v = viewerLayout;
        for (LONG y = v.textAreaTop - (row + 1) * v.lineHeight; y < v.textAreaTop - row * v.lineHeight; ++y)
            for (LONG x = column * v.charWidth; x < (column + 1) * v.charWidth; ++x)
                if (image.at(x, y) != background)
                    return true;
        return false;
    }
};

TEST_P(LineWidthTest, TheRangeEndsWhereTheWidestLineEnds)
{
    const WidthCase& c = GetParam();
    settings.showLineNumbers = 1;
    showPair(c.text, c.text);
    EXPECT_EQ(maxLineWidth, c.range);

    for (int k = 0; k < 40; ++k)
        hscroll(SB_PAGERIGHT);
    const int32_t end = livePosition.firstColumn;
    key(VK_RIGHT);
    EXPECT_EQ(livePosition.firstColumn, end) << "scrolled past the end";
    repaint();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(horizontalScrollBar, SBM_QUERYRANGE, 0, 0)),
              LONGFROMMP(MPFROM2SHORT(1, USHORT(end))))
        << "the bar ends elsewhere than scrolling does";
    if (!c.endShown)
        return;

    const LONG columns = viewerLayout.visibleColumns;
    const uint32_t background = rgbOf(settings.colours[slotMatchedBackground]);
    const ClientImage image = grab();
    EXPECT_TRUE(inked(image, c.widestRow, columns - 2, background)) << "the last character is not beside the edge";
    EXPECT_FALSE(inked(image, c.widestRow, columns - 1, background)) << "no blank column after the last character";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineWidthTest,
    ::testing::Values(
        WidthCase{"Plain", std::string(200, 'w') + "\n", 208, 0, true},
        WidthCase{"TwoByteCharacters", times(eAcute, 200) + "\n", 208, 0, true},
        WidthCase{"WideCharacters", "short\n" + times(nihongo, 40) + "\n", 248, 1, true},
        WidthCase{"CombiningMarks", times("e" + combiningAcute, 150) + "\n", 158, 0, true},
        WidthCase{"Tabs", std::string(50, '\t') + "x\n", 209, 0, true},
        // The widest line in bytes is not the widest in columns, either way round.
        WidthCase{"FewerBytesButTabs", std::string(250, 'w') + "\n" + std::string(100, '\t') + "x\n", 409, 1, true},
        WidthCase{"MoreBytesButNarrower", times(nihongo, 33) + "\n" + std::string(230, 'w') + "\n", 238, 1, true},
        WidthCase{"WiderThanTheDisplayString", times(nihongo, 100) + "\n", 512, 0, false}),
    [](const ::testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, ANewTabWidthGivesANewRange)
{
    const std::string text = std::string(20, '\t') + "x\n" + std::string(30, 'w') + "\n";
    showPair(text, text);
    ASSERT_EQ(settings.tabWidth, 4);
    EXPECT_EQ(maxLineWidth, 20 * 4 + 2 + 7);
    const struct {
        int32_t tabWidth;
        int32_t range;
    } widths[] = {{8, 20 * 8 + 2 + 7}, {1, 30 + 1 + 7}, {0, 30 + 1 + 7}, {511, 512}};
    for (const auto& w : widths) {
        settings.tabWidth = w.tabWidth;
        measureLineWidth();
        EXPECT_EQ(maxLineWidth, w.range) << "TAB width " << w.tabWidth;
    }
}

} // namespace
