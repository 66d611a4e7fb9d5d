// Changed characters as painted: the cells of a paired line that changed
// stand on another shade of the line's background, in both lines of the
// pair and in every view; lines that are rewritten, empty, matched or
// moved show no such cell. Read from the painted pixels, cell by cell.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "support/longline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// WCAG's contrast ratio of two 0xRRGGBB colours.
double contrastOf(uint32_t a, uint32_t b)
{
    const auto luminance = [](uint32_t rgb) {
        double sum = 0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int k = 0; k < 3; ++k) {
            const double v = double((rgb >> (16 - 8 * k)) & 0xFF) / 255.0;
            sum += weights[k] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ChangesTest : public ViewerTest {
protected:
    // The colour most pixels of one cell of a row have: its background, as
    // a glyph covers less of a cell than it leaves.
    static uint32_t cellBackground(const ClientImage& image, int32_t row, int32_t cell)
    {
        const ViewerLayout& v = viewerLayout;
        std::map<uint32_t, int> counts;
        for (LONG y = v.textAreaTop - (row + 1) * v.lineHeight; y < v.textAreaTop - row * v.lineHeight; ++y)
            for (LONG x = cell * v.charWidth; x < (cell + 1) * v.charWidth; ++x)
                ++counts[image.at(x, y)];
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& x, const auto& y) { return x.second < y.second; })
            ->first;
    }
    // The first cells of a row's text: '^' where a cell stands on another
    // background than the row's own (its separator cell's: the text cursor
    // may stand in the mark cell), else ' ', with
    // the blanks at the end left out. Every other background seen is one
    // shade, clearly apart from the row's.
    static std::string marks(const ClientImage& image, int32_t row, int32_t cells)
    {
        const int32_t text = markColumn() + 2;
        const uint32_t own = cellBackground(image, row, markColumn() + 1);
        std::string found;
        for (int32_t cell = 0; cell < cells; ++cell) {
            const uint32_t background = cellBackground(image, row, text + cell);
            found += background == own ? ' ' : '^';
            if (background != own) {
                EXPECT_GE(contrastOf(background, own), 1.3) << "row " << row << " cell " << cell;
            }
        }
        found.erase(found.find_last_not_of(' ') + 1);
        return found;
    }
};

struct ChangeCase {
    const char* name;
    std::string a;
    std::string b;
    uint16_t ignoreAllBlanks;
    uint16_t caseSensitive;
    const char* marksA; // '^' under each changed cell
    const char* marksB;
};

using support::longLine;

// Each case: begin, the A line, the B line, end in the Composite.
TEST_F(ChangesTest, ChangedCellsStandOutInBothLines)
{
    const std::string sentence = " fox jumps over the lazy dog and keeps running far away from here";
    const ChangeCase cases[] = {
        {"one word", "the quick" + sentence, "the slow" + sentence, 1, 1, "    ^^^^^", "    ^^^^"},
        {"several words", "alpha beta gamma delta epsilon", "alpha BETA gamma DELTA epsilon", 1, 1,
         "      ^^^^       ^^^^^", "      ^^^^       ^^^^^"},
        {"reordered words", "one two three four five six", "two one three four five six", 1, 1, "^^^ ^^^",
         "^^^ ^^^"},
        {"UTF-8 and wide characters", "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e text",
         "cafe \xe6\x97\xa5\xe6\x9c\xac\xe4\xba\xba text", 1, 1, "   ^     ^^", "   ^     ^^"},
        {"a TAB changed is all its blanks", "a\tb = c;", "a b = c;", 0, 1, " ^^^^", " ^"},
        {"blanks ignored stay plain", "x = 1 + y;", "x=1+z ;", 1, 1, "        ^", "    ^"},
        {"case ignored stays plain", "Print(Value);", "print(values);", 1, 0, "", "           ^"},
        {"an empty line has no partner", "", "some text here", 1, 1, "", ""},
        {"a rewritten line has none", "the quick brown fox", "lorem ipsum dolor sit amet", 1, 1, "", ""},
        {"a line of 20,000 characters", longLine("apple"), longLine("pear"), 1, 1,
         "                     ^^^^^", "                     ^^^^"},
    };
    sizeClient(900, 300);
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testOptions.ignoreAllBlanks = c.ignoreAllBlanks;
        testOptions.caseSensitive = c.caseSensitive;
        showPair("begin\n" + c.a + "\nend\n", "begin\n" + c.b + "\nend\n");
        ASSERT_EQ(lineCount[2], 4);
        repaint();
        const ClientImage image = grab();
        EXPECT_EQ(marks(image, 0, 40), "");
        EXPECT_EQ(marks(image, 1, 40), c.marksA);
        EXPECT_EQ(marks(image, 2, 40), c.marksB);
        EXPECT_EQ(marks(image, 3, 40), "");
    }
}

// The file views mark the same cells as the Composite; a matched line, a
// moved block and a line only one file has show none.
TEST_F(ChangesTest, FileViewsMarkTheSameCellsAndOtherLinesNone)
{
    sizeClient(900, 300);
    showPair("begin 1\nbegin 2\nvalue = first + 1;\nonly in a\nend 1\nend 2\nmoved line\n",
             "moved line\nbegin 1\nbegin 2\nvalue = second + 1;\nend 1\nend 2\n");
    struct {
        View view;
        int32_t top;
        std::vector<std::string> rows;
    } views[] = {
        {VIEW_FILE_A, 1, {"", "", "        ^^^^^", "", "", "", ""}},
        {VIEW_FILE_B, lineCount[0] + 1, {"", "", "", "        ^^^^^^", "", ""}},
        // The moved line from B, begin, the A line, only in a, the B line,
        // end, the moved line from A.
        {VIEW_COMPOSITE, 1, {"", "", "", "        ^^^^^", "", "        ^^^^^^", "", "", ""}},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.view);
        currentView = view.view;
        livePosition = ViewPosition{view.view == VIEW_COMPOSITE ? nextLine[0] : view.top, 1, 1, 1};
        repaint();
        const ClientImage image = grab();
        for (size_t row = 0; row < view.rows.size(); ++row)
            EXPECT_EQ(marks(image, int32_t(row), 30), view.rows[row]) << "row " << row;
    }
}

} // namespace
