// The program's bytes as characters: how many bytes a character takes and
// how many display cells it covers, and the same reading for the names and
// titles that Qt widgets show, which keep the program's bytes.
#include "window_testing.h"

#include <string>

namespace {

// Feeds byte sequences to hostCharacterCells, one table row per test instance, and compares both
// the byte count it returns and the cell count it writes. A separate window test puts one name of
// mixed encodings into a label, an entry field, a list box and a frame title, and compares what
// each shows with the UTF-8 form of that name. The entry field and the list box are also read
// back, which must give the original bytes. No state is shared between the two; what ties them is
// one reading, in which a valid UTF-8 sequence is one character and a byte outside such a sequence
// is a character by itself.
struct CellCase {
    const char* name;
    std::string bytes;
    // Bytes the call may use, which can be fewer than bytes holds: SequenceCutByTheEnd offers 2 of
    // its 3 bytes and takes 1, while CjkIdeograph offers all 3 of the same bytes and takes 3.
    LONG available;
    LONG taken;
    LONG cells;
};

class CharacterCellsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CharacterCellsTest, TakesBytesAndCoversCells)
{
    const CellCase& c = GetParam();
    // Starts at a count that no row expects, so a call that never writes cells fails even where 0
    // is the right answer.
    LONG cells = -1;
    EXPECT_EQ(hostCharacterCells(c.bytes.data(), c.available, &cells), c.taken);
    EXPECT_EQ(cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, CharacterCellsTest,
    ::testing::Values(
        CellCase{"Ascii", "a", 1, 1, 1},
        CellCase{"ControlByte", "\x01", 1, 1, 1},
        CellCase{"TwoByteLetter", "\xC3\xA9", 2, 2, 1},
        CellCase{"Latin1Letter", "\xE9 ", 2, 1, 1},
        CellCase{"Windows1252Euro", "\x80", 1, 1, 1},
        CellCase{"LeadByteBeforeAscii", "\xC3x", 2, 1, 1},
        CellCase{"OverlongNul", "\xC0\x80", 2, 1, 1},
        CellCase{"Surrogate", "\xED\xA0\x80", 3, 1, 1},
        CellCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", 4, 1, 1},
        CellCase{"SequenceCutByTheEnd", "\xE6\x97\xA5", 2, 1, 1},
        CellCase{"CjkIdeograph", "\xE6\x97\xA5", 3, 3, 2},
        CellCase{"Hangul", "\xED\x95\x9C", 3, 3, 2},
        CellCase{"FullwidthLetter", "\xEF\xBC\xA1", 3, 3, 2},
        CellCase{"EmojiAboveFFFF", "\xF0\x9F\x98\x80", 4, 4, 2},
        CellCase{"CombiningAcute", "\xCC\x81", 2, 2, 0},
        CellCase{"ZeroWidthJoiner", "\xE2\x80\x8D", 3, 3, 0},
        CellCase{"ByteOrderMark", "\xEF\xBB\xBF", 3, 3, 0},
        CellCase{"BoxDrawing", "\xE2\x94\x82", 3, 3, 1},
        CellCase{"NothingAvailable", "a", 0, 0, 0}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

class ShownTextTest : public WindowTest {};

TEST_F(ShownTextTest, NamesShowByTheSameRuleAndKeepTheirBytes)
{
    // A file name mixing UTF-8, a Latin-1 byte and a Windows-1252 byte.
    const std::string name = "/tmp/caf\xC3\xA9-na\xEFve-\x80.txt";
    // C3 A9 is valid UTF-8 and stays. EF followed by 'v' begins no valid sequence, so it reads as
    // U+00EF and shows as C3 AF; 80 reads as the euro sign, U+20AC, and shows as E2 82 AC.
    const std::string shown = "/tmp/caf\xC3\xA9-na\xC3\xAFve-\xE2\x82\xAC.txt";
    char text[128];

    HWND label = WinCreateWindow(client, WC_STATIC, name.c_str(), WS_VISIBLE | SS_TEXT, 0, 0, 200, 20, client,
                                 HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(label, HWND(0));
    ASSERT_GT(hostTestShownText(label, 0, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), shown);

    HWND entry = WinCreateWindow(client, WC_ENTRYFIELD, name.c_str(), WS_VISIBLE, 0, 30, 200, 20, client,
                                 HWND_TOP, 2, nullptr, nullptr);
    ASSERT_NE(entry, HWND(0));
    ASSERT_GT(hostTestShownText(entry, 0, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), shown);
    char bytes[128] = {};
    WinQueryWindowText(entry, sizeof bytes, bytes);
    EXPECT_EQ(std::string(bytes), name); // read back as the program's bytes

    HWND list = WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE, 0, 60, 200, 60, client, HWND_TOP, 3,
                                nullptr, nullptr);
    ASSERT_NE(list, HWND(0));
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(name.c_str()));
    ASSERT_GT(hostTestShownText(list, 0, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), shown);
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof bytes), MPFROMP(bytes));
    EXPECT_EQ(std::string(bytes), name);

    WinSetWindowText(frame, ("DUV " + name).c_str());
    ASSERT_GT(hostTestShownText(frame, 0, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "DUV " + shown);
}

} // namespace
