// The option dialogs on the main window's font list: Set Font Used (list
// order and texts, whole entries and sample, Bold that survives Cancel,
// Set, double-click, an empty list), Colour definition (samples' colours,
// by default as the text area paints them, and room at every font size, the column of a background, Defaults then
// Cancel, double-click sets, stored and damaged slot values), Default
// colours, Tab setting (limits, typed text taken whole or refused, OK,
// Cancel, Esc) and About. Each dialog runs modally, driven by a script.
#include "apptest.h"

#include "project_version.h"

#include "commands/commands.h"
#include "dialogs/about.h"
#include "dialogs/colours.h"
#include "dialogs/fonts.h"
#include "dialogs/tabdlg.h"
#include "engine/linetable.h"
#include "host/window/testing/hosttest.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/layout.h"
#include "support/printing.h"
#include "viewer/tints.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using support::PrintTo;

constexpr uint32_t blue = 0x0000FF, yellow = 0xFFFF00, white = 0xFFFFFF, black = 0x000000, red = 0xFF0000,
                   green = 0x00FF00;

SHORT selected(HWND dialog, USHORT listId)
{
    return SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
}

// The user clicks an item: the list selects it and tells the dialog.
void select(HWND dialog, USHORT listId, SHORT index)
{
    WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMSHORT(USHORT(index)), MPFROMSHORT(TRUE));
    pumpEvents();
}

void doubleClick(HWND dialog, USHORT listId, SHORT index)
{
    select(dialog, listId, index);
    WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(listId, LN_ENTER), MPFROMHWND(WinWindowFromID(dialog, listId)));
    pumpEvents();
}

// The user clicks a push button or check box.
void click(HWND dialog, USHORT id)
{
    WinSendDlgItemMsg(dialog, id, BM_CLICK, 0, 0);
    pumpEvents();
}

BOOL checked(HWND dialog, USHORT id)
{
    return BOOL(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0));
}

// The colours a control is painted in.
std::set<uint32_t> paintedColours(HWND dialog, ULONG id)
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    EXPECT_TRUE(hostTestGrabControl(WinWindowFromID(dialog, id), &pixels, &width, &height));
    return {pixels.begin(), pixels.end()};
}

// The colour most of a control's pixels have.
uint32_t mostCommonColour(HWND dialog, ULONG id)
{
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    EXPECT_TRUE(hostTestGrabControl(WinWindowFromID(dialog, id), &pixels, &width, &height));
    std::map<uint32_t, size_t> counts;
    for (uint32_t p : pixels)
        ++counts[p];
    return counts.empty() ? 0 : std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                    return a.second < b.second;
                                })->first;
}

// A sample shows its text colour on its background and nothing else of note.
void expectSample(HWND dialog, int k, uint32_t text, uint32_t background)
{
    const std::set<uint32_t> colours = paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + k));
    EXPECT_TRUE(colours.count(text)) << "sample " << DID_FIRST_SAMPLE + k << " text";
    EXPECT_TRUE(colours.count(background)) << "sample " << DID_FIRST_SAMPLE + k << " background";
}

std::vector<int32_t> storedColours()
{
    return {settings.colours, settings.colours + 8};
}

// A dialog of the Options menu, run modally over the main window.
template <PFNWP procedure, ULONG id>
class OptionDialogTest : public MainWindowTest {
protected:
    ULONG run(std::function<void(HWND)> script)
    {
        scriptDialogs({std::move(script)});
        return WinDlgBox(HWND_DESKTOP, frameWindow, procedure, 0, id, nullptr);
    }
};

using FontDialogTest = OptionDialogTest<FONTSDLGPROC, DLG_FONTS>;
// Which slots colour which sample is checked in the exact colours (Options >
// Full-strength backgrounds); the tints the text area paints by default are
// checked apart, against the text area itself.
class ColourDialogTest : public OptionDialogTest<SETCOLOURSPROC, DLG_COLOURS> {
protected:
    void SetUp() override
    {
        OptionDialogTest::SetUp();
        fullStrengthBackgrounds = true;
    }
    void TearDown() override
    {
        fullStrengthBackgrounds = false;
        OptionDialogTest::TearDown();
    }
};
using TintedColourDialogTest = OptionDialogTest<SETCOLOURSPROC, DLG_COLOURS>;
using TabDialogTest = OptionDialogTest<TABDLGPROC, DLG_TAB>;

// Every control of the dialog lies inside it and apart from every other.
void expectControlsApart(HWND dialog, const std::string& what)
{
    RECTL inside;
    ASSERT_TRUE(WinQueryWindowRect(dialog, &inside));
    std::vector<SWP> places;
    for (HWND control = WinQueryWindow(dialog, QW_TOP); control != NULLHANDLE;
         control = WinQueryWindow(control, QW_NEXT)) {
        SWP place;
        ASSERT_TRUE(WinQueryWindowPos(control, &place));
        EXPECT_TRUE(place.x >= 0 && place.y >= 0 && place.x + place.cx <= inside.xRight &&
                    place.y + place.cy <= inside.yTop)
            << what << ": control " << WinQueryWindowUShort(control, QWS_ID) << " sticks out";
        for (const SWP& other : places)
            EXPECT_FALSE(place.x < other.x + other.cx && other.x < place.x + place.cx && place.y < other.y + other.cy &&
                         other.y < place.y + place.cy)
                << what << ": controls " << WinQueryWindowUShort(control, QWS_ID) << " and "
                << WinQueryWindowUShort(other.hwnd, QWS_ID) << " overlap";
        places.push_back(place);
    }
    EXPECT_FALSE(places.empty()) << what;
}

// The fonts of the list of one face, from the largest to the smallest.
std::vector<FontEntry*> sizesOf(const char* face)
{
    std::vector<FontEntry*> sizes;
    for (FontEntry* entry = fontList; entry != nullptr; entry = entry->next)
        if (std::strcmp(entry->attrs.szFacename, face) == 0)
            sizes.push_back(entry);
    return sizes;
}

// Each entry shows its whole text, face name and size, in a list that shows
// eight of them at once, even for a face name of the longest kind; the sample
// shows the largest font whole.
TEST_F(FontDialogTest, EveryEntryAndTheLargestSampleShowWhole)
{
    ASSERT_NE(fontList, nullptr);
    FontEntry* const list = fontList;
    // 31 characters, the most a face name holds, before the host's largest font.
    FontEntry longName = *fontList;
    std::strcpy(longName.attrs.szFacename, "Quite Long Monospaced Face Name");
    longName.next = fontList;
    fontList = &longName;
    run([&](HWND dialog) {
        const HWND fonts = WinWindowFromID(dialog, DID_FONT_LIST);
        const std::vector<std::string> items = listItems(dialog, DID_FONT_LIST);
        ASSERT_GE(items.size(), 8u);
        EXPECT_EQ(items[0], "Quite Long Monospaced Face Name 24");
        for (SHORT i = 0; i < SHORT(items.size()); ++i) {
            WinSendMsg(fonts, LM_SETTOPINDEX, MPFROMSHORT(USHORT(i)), 0);
            EXPECT_TRUE(hostTestShowsWhole(fonts, i)) << items[size_t(i)];
        }
        WinSendMsg(fonts, LM_SETTOPINDEX, 0, 0);
        for (SHORT i = 0; i < 8; ++i)
            EXPECT_TRUE(hostTestShowsWhole(fonts, i)) << "row " << i;
        select(dialog, DID_FONT_LIST, 1); // the host's largest font
        EXPECT_TRUE(hostTestShowsWhole(WinWindowFromID(dialog, DID_FONT_SAMPLE), 0));
        expectControlsApart(dialog, "Set Font Used");
    });
    fontList = list;
}

TEST_F(FontDialogTest, ListsTheFontsInReverseHostOrderWithTheCurrentOneSelected)
{
    ASSERT_NE(currentFont, nullptr);
    const std::string face = currentFont->attrs.szFacename;
    run([&](HWND dialog) {
        const std::vector<std::string> list = listItems(dialog, DID_FONT_LIST);
        ASSERT_FALSE(list.empty());
        const std::regex entry("(.+) ([0-9]+)");
        std::vector<int> sizesOfFace;
        for (const std::string& text : list) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(text, m, entry)) << text;
            if (m[1] == face)
                sizesOfFace.push_back(std::stoi(m[2]));
        }
        // The host gives each family from small to large sizes.
        EXPECT_TRUE(std::is_sorted(sizesOfFace.rbegin(), sizesOfFace.rend()));
        // The first run's font is the host's first font of the smallest size:
        // in the reversed list, the last of its face's sizes.
        const SHORT current = selected(dialog, DID_FONT_LIST);
        ASSERT_GE(current, 0);
        EXPECT_EQ(list[size_t(current)], face + " " + std::to_string(currentFont->pointSize));
        EXPECT_EQ(currentFont->pointSize, sizesOfFace.back());
        EXPECT_FALSE(checked(dialog, DID_BOLD));
    });
}

TEST_F(FontDialogTest, BoldStaysAfterCancelAndShowsNextTime)
{
    FontEntry* const before = currentFont;
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(run([&](HWND dialog) {
                  click(dialog, DID_BOLD);
                  EXPECT_TRUE(checked(dialog, DID_BOLD));
                  click(dialog, DID_CANCEL_BUTTON);
              }),
              0u);
    EXPECT_EQ(currentFont, before);
    EXPECT_TRUE(currentFont->attrs.fsSelection & FATTR_SEL_BOLD);
    run([&](HWND dialog) {
        EXPECT_TRUE(checked(dialog, DID_BOLD));
        click(dialog, DID_BOLD);
        EXPECT_FALSE(checked(dialog, DID_BOLD));
    });
    EXPECT_FALSE(currentFont->attrs.fsSelection & FATTR_SEL_BOLD);
}

TEST_F(FontDialogTest, BoldFollowsTheHighlightedFontOnly)
{
    FontEntry* const before = currentFont;
    run([&](HWND dialog) {
        select(dialog, DID_FONT_LIST, 0);
        click(dialog, DID_BOLD);
        EXPECT_TRUE(fontList->attrs.fsSelection & FATTR_SEL_BOLD);
        EXPECT_FALSE(before->attrs.fsSelection & FATTR_SEL_BOLD);
        // Back on the current font the box shows that font's state.
        select(dialog, DID_FONT_LIST, SHORT(listItems(dialog, DID_FONT_LIST).size() - 1));
        EXPECT_EQ(checked(dialog, DID_BOLD), BOOL((before->attrs.fsSelection & FATTR_SEL_BOLD) != 0));
        select(dialog, DID_FONT_LIST, 0);
        EXPECT_TRUE(checked(dialog, DID_BOLD));
        click(dialog, DID_BOLD); // as it was
    });
    EXPECT_EQ(currentFont, before);
}

TEST_F(FontDialogTest, DoubleClickOnlySelects)
{
    FontEntry* const before = currentFont;
    EXPECT_EQ(run([&](HWND dialog) { doubleClick(dialog, DID_FONT_LIST, 0); }), 0u);
    EXPECT_EQ(currentFont, before);
}

TEST_F(FontDialogTest, AnEmptyListOffersNothingAndSetKeepsNoFont)
{
    FontEntry* const list = fontList;
    FontEntry* const font = currentFont;
    fontList = nullptr;
    currentFont = nullptr;
    const ULONG result = run([&](HWND dialog) {
        EXPECT_TRUE(listItems(dialog, DID_FONT_LIST).empty());
        click(dialog, DID_BOLD); // disabled: no click reaches it
        EXPECT_FALSE(checked(dialog, DID_BOLD));
        click(dialog, DID_SET);
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(currentFont, nullptr);
    fontList = list;
    currentFont = font;
}

TEST_F(ColourDialogTest, OpensOnTheFirstUseWithTheDefaultSamples)
{
    run([&](HWND dialog) {
        const std::vector<std::string> uses = listItems(dialog, DID_USES);
        ASSERT_EQ(uses.size(), 8u);
        EXPECT_EQ(uses[0], "matched foreground #1");
        EXPECT_EQ(uses[6], "file B background");
        EXPECT_EQ(listItems(dialog, DID_COLOUR_NAMES).size(), 16u);
        EXPECT_EQ(selected(dialog, DID_USES), 0);
        EXPECT_EQ(listItems(dialog, DID_COLOUR_NAMES)[size_t(selected(dialog, DID_COLOUR_NAMES))], "Blue");
        expectSample(dialog, 0, blue, yellow);  // 124
        expectSample(dialog, 2, blue, white);   // 126
        expectSample(dialog, 14, black, white); // 138
        expectSample(dialog, 13, black, red);   // 137
    });
}

// By default a sample shows its pair as the text area paints it: the
// background a line of file A (or B) only is painted on, and the unmatched
// text colour drawn on it.
TEST_F(TintedColourDialogTest, TheSamplesShowWhatTheTextAreaShows)
{
    compareTexts("only in a\n", "only in b\n");
    WinInvalidateRect(clientWindow, nullptr, TRUE);
    pumpEvents();
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    ASSERT_TRUE(hostTestGrab(clientWindow, &pixels, &width, &height));
    // The composite's two rows, file A's above file B's, at the text's middle.
    const LONG rowHeight = viewerLayout.lineHeight;
    const LONG ratio = width / viewerLayout.clientWidth;
    std::set<uint32_t> rows[2];
    for (int row = 0; row < 2; ++row)
        for (LONG y = viewerLayout.textAreaTop - (row + 1) * rowHeight + 1; y < viewerLayout.textAreaTop - row * rowHeight;
             ++y)
            for (LONG x = 2 * viewerLayout.charWidth; x < 12 * viewerLayout.charWidth; ++x)
                rows[row].insert(pixels[size_t(y * ratio) * size_t(width) + size_t(x * ratio)]);
    run([&](HWND dialog) {
        for (int row = 0; row < 2; ++row) {
            // Samples 136 and 137: the unmatched text on file A's and file B's background.
            const std::set<uint32_t> sample = paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + 12 + row));
            const uint32_t background = mostCommonColour(dialog, ULONG(DID_FIRST_SAMPLE + 12 + row));
            EXPECT_TRUE(rows[row].count(background)) << row << ": " << std::hex << background;
            EXPECT_NE(background, row == 0 ? yellow : red) << row;
            size_t shared = 0;
            for (uint32_t colour : sample)
                shared += rows[row].count(colour);
            EXPECT_GE(shared, 2u) << row << ": the text's colour is the text area's too";
        }
        click(dialog, DID_CANCEL_BUTTON);
    });
}

// The samples are drawn in the font in use: at every size of the list each
// shows its text whole, apart from the others and from the lists.
TEST_F(ColourDialogTest, TheSamplesShowWholeAtEveryFontSize)
{
    ASSERT_NE(currentFont, nullptr);
    FontEntry* const before = currentFont;
    const std::vector<FontEntry*> sizes = sizesOf(currentFont->attrs.szFacename);
    ASSERT_EQ(sizes.size(), 9u);
    for (FontEntry* font : sizes) {
        currentFont = font;
        const std::string what = std::to_string(font->pointSize) + " points";
        run([&](HWND dialog) {
            for (int k = 0; k < sampleCount; ++k) {
                const HWND sample = WinWindowFromID(dialog, ULONG(DID_FIRST_SAMPLE + k));
                EXPECT_TRUE(hostTestShowsWhole(sample, 0)) << what << ", sample " << k;
                char shown[16] = {};
                hostTestShownText(sample, 0, shown, sizeof shown);
                EXPECT_STREQ(shown, "Sample") << what << ", sample " << k;
            }
            expectControlsApart(dialog, what);
        });
    }
    currentFont = before;
}

TEST_F(ColourDialogTest, FileBBackgroundTurnsTheMiddleColumnOnly)
{
    const std::vector<int32_t> before = storedColours();
    const ULONG result = run([&](HWND dialog) {
        select(dialog, DID_USES, 6);
        EXPECT_EQ(listItems(dialog, DID_COLOUR_NAMES)[size_t(selected(dialog, DID_COLOUR_NAMES))], "Red");
        select(dialog, DID_COLOUR_NAMES, 4); // Green
        for (int row = 0; row < 5; ++row) {
            EXPECT_TRUE(paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + 3 * row + 1)).count(green)) << row;
            EXPECT_FALSE(paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + 3 * row + 1)).count(red)) << row;
            EXPECT_TRUE(paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + 3 * row)).count(yellow)) << row;
            EXPECT_TRUE(paintedColours(dialog, ULONG(DID_FIRST_SAMPLE + 3 * row + 2)).count(white)) << row;
        }
        EXPECT_EQ(storedColours(), before);
        click(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(storedColours(), before);
}

TEST_F(ColourDialogTest, DefaultsThenCancelLeavesTheSettings)
{
    settings.colours[0] = CLR_GREEN;
    const std::vector<int32_t> before = storedColours();
    run([&](HWND dialog) {
        expectSample(dialog, 0, green, yellow);
        select(dialog, DID_COLOUR_NAMES, 2); // Red for the first use
        expectSample(dialog, 1, red, red);
        click(dialog, DID_DEFAULTS);
        EXPECT_EQ(listItems(dialog, DID_COLOUR_NAMES)[size_t(selected(dialog, DID_COLOUR_NAMES))], "Blue");
        expectSample(dialog, 0, blue, yellow);
        expectSample(dialog, 1, blue, red);
        expectSample(dialog, 14, black, white);
        EXPECT_EQ(storedColours(), before);
        click(dialog, DID_CANCEL_BUTTON);
    });
    EXPECT_EQ(storedColours(), before);
}

TEST_F(ColourDialogTest, DoubleClickInEitherListSets)
{
    for (USHORT list : {DID_USES, DID_COLOUR_NAMES}) {
        settings = defaultSettings;
        const ULONG result = run([&](HWND dialog) {
            select(dialog, DID_USES, 4);
            select(dialog, DID_COLOUR_NAMES, 9); // Dark Blue for unmatched text
            doubleClick(dialog, list, selected(dialog, list));
        });
        EXPECT_EQ(result, 1u) << list;
        EXPECT_EQ(settings.colours[4], CLR_DARKBLUE) << list;
    }
}

// Values only a stored record holds: 0 (the desktop's background) and 7 (its
// text colour) show as White and Black. Looking at them changes nothing;
// a click on the name shown, the entry already selected, stores that colour
// and the samples show it.
TEST_F(ColourDialogTest, StoredBackgroundAndNeutralStoreTheNameShownWhenChosen)
{
    const struct {
        int slot;
        int32_t stored;
        SHORT shown; // the colour list's entry
        int32_t chosen;
        int sample; // one sample the slot colours
        uint32_t text, background;
    } cases[] = {
        {5, CLR_BACKGROUND, 0, CLR_WHITE, 0, blue, white},
        {7, CLR_NEUTRAL, 7, CLR_BLACK, 2, blue, black},
        {0, CLR_NEUTRAL, 7, CLR_BLACK, 1, black, red},
        {4, CLR_BACKGROUND, 0, CLR_WHITE, 12, white, yellow},
    };
    for (const auto& c : cases) {
        settings = defaultSettings;
        settings.colours[c.slot] = c.stored;
        EXPECT_EQ(run([&](HWND dialog) {
                      hostTestClickListItem(WinWindowFromID(dialog, DID_USES), c.slot);
                      pumpEvents();
                      EXPECT_EQ(selected(dialog, DID_COLOUR_NAMES), c.shown) << c.slot;
                      click(dialog, DID_SET);
                  }),
                  1u);
        EXPECT_EQ(settings.colours[c.slot], c.stored) << c.slot << ": looking stored a colour";
        run([&](HWND dialog) {
            hostTestClickListItem(WinWindowFromID(dialog, DID_USES), c.slot);
            hostTestClickListItem(WinWindowFromID(dialog, DID_COLOUR_NAMES), c.shown);
            pumpEvents();
            expectSample(dialog, c.sample, c.text, c.background);
            click(dialog, DID_SET);
        });
        EXPECT_EQ(settings.colours[c.slot], c.chosen) << c.slot;
    }
}

TEST_F(ColourDialogTest, DamagedSlotValuesShowNoColourAndStay)
{
    // 65539 would read as Pink if cut to 16 bits.
    settings.colours[1] = 65536 + CLR_PINK;
    settings.colours[7] = -40;
    EXPECT_EQ(run([&](HWND dialog) {
                  select(dialog, DID_USES, 1);
                  EXPECT_EQ(selected(dialog, DID_COLOUR_NAMES), LIT_NONE);
                  select(dialog, DID_USES, 7);
                  EXPECT_EQ(selected(dialog, DID_COLOUR_NAMES), LIT_NONE);
                  select(dialog, DID_USES, 0);
                  EXPECT_EQ(selected(dialog, DID_COLOUR_NAMES), 1);
                  click(dialog, DID_SET);
              }),
              1u);
    EXPECT_EQ(settings.colours[1], 65536 + CLR_PINK);
    EXPECT_EQ(settings.colours[7], -40);
    scriptDialogs({[&](HWND dialog) {
        EXPECT_EQ(itemText(dialog, DID_FIRST_CURRENT + 1), "unknown (65539)");
        EXPECT_EQ(itemText(dialog, DID_FIRST_CURRENT + 7), "unknown (-40)");
        EXPECT_EQ(itemText(dialog, DID_FIRST_CURRENT + 0), "Blue");
    }});
    showDefaultColours();
}

TEST_F(ColourDialogTest, DefaultColoursFromTheDialogListTheStoredColours)
{
    settings.colours[6] = CLR_BROWN;
    run([&](HWND dialog) {
        select(dialog, DID_USES, 0);
        select(dialog, DID_COLOUR_NAMES, 4); // Green, not Set
        scriptDialogs({[&](HWND defaults) {
            const char* expected[8] = {"Blue", "Dark Pink", "Dark Green", "Dark Cyan",
                                       "Black", "Yellow", "Brown", "White"};
            for (int slot = 0; slot < 8; ++slot)
                EXPECT_EQ(itemText(defaults, DID_FIRST_CURRENT + slot), expected[slot]) << slot;
            click(defaults, DID_SET);
        }});
        WinSendMsg(dialog, HM_INFORM, 0, 0);
    });
    EXPECT_EQ(dialogsShown(), 2);
}

LONG spinValue(HWND dialog)
{
    LONG value = -1;
    WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_QUERYVALUE, MPFROMP(&value), 0);
    return value;
}

TEST_F(TabDialogTest, OpensOnTheWidthAndKeepsWithin0To511)
{
    const struct {
        LONG asked;
        LONG held;
    } cases[] = {{0, 0}, {511, 511}, {512, 511}, {-1, 0}, {100000, 511}};
    run([&](HWND dialog) {
        EXPECT_EQ(spinValue(dialog), 4);
        for (const auto& c : cases) {
            WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_SETCURRENTVALUE, MPFROMLONG(ULONG(c.asked)), 0);
            EXPECT_EQ(spinValue(dialog), c.held) << c.asked;
        }
    });
    EXPECT_EQ(settings.tabWidth, 4);
}

TEST_F(TabDialogTest, TypedEightAndEnterStoresEight)
{
    const ULONG result = run([&](HWND dialog) {
        hostTestKey(0, 0, '8', 0);
        hostTestKey(0, VK_NEWLINE, 0, 0);
        pumpEvents();
    });
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(settings.tabWidth, 8);
}

// The text in the width field as the user sees it.
std::string shownWidth(HWND dialog)
{
    char text[32] = {};
    hostTestShownText(WinWindowFromID(dialog, DID_TAB_WIDTH), 0, text, sizeof text);
    return text;
}

// Typed text is taken whole or refused: the width stays as it was, the
// field shows it again and a beep sounds, never a width cut to its first
// digits.
TEST_F(TabDialogTest, TypedTextIsTakenWholeOrRefusedWithABeep)
{
    const struct {
        const char* typed;
        bool taken;
        LONG width; // in the settings afterwards
    } cases[] = {
        {"600", false, 4}, {"512", false, 4}, {"511", true, 511}, {"0", true, 0},
        {"", false, 4},    {"-1", false, 4},  {"abc", false, 4},
    };
    for (const auto& c : cases) {
        settings.tabWidth = 4;
        const ULONG alarms = hostTestAlarms();
        bool open = false;
        std::string shown;
        const ULONG result = run([&](HWND dialog) {
            hostTestKey(0, VK_BACKSPACE, 0, 0); // the width is selected
            for (const char* key = c.typed; *key; ++key)
                hostTestKey(0, 0, USHORT(*key), 0);
            hostTestKey(0, VK_NEWLINE, 0, 0);
            pumpEvents();
            shown = shownWidth(dialog);
            open = hostTestClickModalButton("Cancel");
            pumpEvents();
        });
        EXPECT_EQ(settings.tabWidth, c.width) << '"' << c.typed << '"';
        EXPECT_EQ(result, c.taken ? 1u : 0u) << '"' << c.typed << '"';
        EXPECT_EQ(open, !c.taken) << '"' << c.typed << "\" ends the dialog";
        EXPECT_EQ(hostTestAlarms() > alarms, !c.taken) << '"' << c.typed << "\" beeps";
        if (!c.taken) {
            EXPECT_EQ(shown, "4") << '"' << c.typed << '"';
        }
    }
}

// Leaving the field keeps what was typed, so OK pressed with the mouse
// refuses it as Enter does.
TEST_F(TabDialogTest, ANumberOutOfRangeIsRefusedWhenOkIsClicked)
{
    const ULONG alarms = hostTestAlarms();
    run([&](HWND dialog) {
        for (char key : {'6', '0', '0'})
            hostTestKey(0, 0, USHORT(key), 0);
        const HWND ok = WinWindowFromID(dialog, DID_SET);
        hostTestMouse(ok, WM_BUTTON1DOWN, 4, 4);
        hostTestMouse(ok, WM_BUTTON1UP, 4, 4);
        pumpEvents();
        EXPECT_EQ(shownWidth(dialog), "4");
        EXPECT_TRUE(hostTestClickModalButton("Cancel")) << "the dialog ended";
        pumpEvents();
    });
    EXPECT_EQ(settings.tabWidth, 4);
    EXPECT_GT(hostTestAlarms(), alarms);
}

TEST_F(TabDialogTest, CancelAndEscKeepTheWidth)
{
    for (bool escape : {false, true}) {
        const ULONG result = run([&](HWND dialog) {
            hostTestKey(0, 0, '8', 0);
            if (escape)
                hostTestKey(0, VK_ESC, 0, 0);
            else
                click(dialog, DID_CANCEL_BUTTON);
            pumpEvents();
        });
        EXPECT_EQ(result, 0u) << escape;
        EXPECT_EQ(settings.tabWidth, 4) << escape;
    }
}

// The text part of the window's rows as the screen shows them (the mark
// column, where the cursor blinks, left out).
std::vector<uint32_t> shownRows()
{
    std::vector<uint32_t> pixels, rows;
    LONG width = 0, height = 0;
    EXPECT_TRUE(hostTestGrab(clientWindow, &pixels, &width, &height));
    const ViewerLayout& v = viewerLayout;
    for (LONG y = v.scrollBarHeight; y < v.textAreaTop && y < height; ++y)
        for (LONG x = 2 * v.charWidth; x < v.textAreaWidth && x < width; ++x)
            rows.push_back(pixels[size_t(y) * size_t(width) + size_t(x)]);
    return rows;
}

// A new TAB width, or Bold flipped and kept after Cancel, changes every row:
// the window shows them all as a whole repaint does, not the old rows beside
// the new ones painted later.
TEST_F(MainWindowTest, TheTabWidthAndBoldKeptAfterCancelRepaintEveryRow)
{
    const struct {
        const char* what;
        USHORT command;
        std::function<void(HWND)> script;
    } changes[] = {
        {"TAB width", IDM_TAB,
         [](HWND dialog) {
             WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_SETCURRENTVALUE, MPFROMLONG(8), 0);
             click(dialog, DID_SET);
         }},
        {"Bold and Cancel", IDM_FONT,
         [](HWND dialog) {
             click(dialog, DID_BOLD);
             click(dialog, DID_CANCEL_BUTTON);
         }},
    };
    std::string text;
    for (int n = 1; n <= 60; ++n)
        text += "a\tbb\tccc " + std::to_string(n) + "\n";
    compareTexts(text, text);
    for (const auto& c : changes) {
        pumpEvents();
        const std::vector<uint32_t> before = shownRows();
        scriptDialogs({c.script});
        WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(c.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        pumpEvents();
        const std::vector<uint32_t> shown = shownRows();
        WinInvalidateRect(clientWindow, nullptr, FALSE);
        pumpEvents();
        const std::vector<uint32_t> whole = shownRows();
        ASSERT_TRUE(whole != before) << c.what << " changes nothing on the screen";
        EXPECT_TRUE(shown == whole) << c.what << " leaves rows as they were";
    }
}

// What the window showed before a command of the Options menu.
struct Before {
    LONG lineHeight;
    LONG maxLineWidth;
};

struct MenuCase {
    const char* name;
    USHORT command;
    void (*script)(HWND dialog);        // the user's choice, then Set
    void (*expect)(const Before& shown); // what has changed once the command returns
};

const MenuCase menuCases[] = {
    {"the largest font", IDM_FONT,
     [](HWND dialog) {
         select(dialog, DID_FONT_LIST, 0);
         click(dialog, DID_SET);
     },
     [](const Before& shown) {
         EXPECT_EQ(currentFont, fontList);
         EXPECT_GT(viewerLayout.lineHeight, shown.lineHeight);
     }},
    {"cyan behind matched lines", IDM_COLOURS,
     [](HWND dialog) {
         select(dialog, DID_USES, 7);
         select(dialog, DID_COLOUR_NAMES, 5);
         click(dialog, DID_SET);
     },
     [](const Before&) { EXPECT_EQ(settings.colours[7], CLR_CYAN); }},
    // The range of the widest line is measured again at the new width.
    {"a TAB width of 8", IDM_TAB,
     [](HWND dialog) {
         WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_SETCURRENTVALUE, MPFROMLONG(8), 0);
         click(dialog, DID_SET);
     },
     [](const Before& shown) {
         EXPECT_EQ(shown.maxLineWidth, 20 * 4 + 2 + 7);
         EXPECT_EQ(maxLineWidth, 20 * 8 + 2 + 7);
     }},
};

class OptionsMenuTest : public MainWindowTest, public ::testing::WithParamInterface<MenuCase> {};

// Set in a dialog of the Options menu takes effect at once: the window
// works with the new setting and is painted again.
TEST_P(OptionsMenuTest, SetTakesEffectAtOnce)
{
    const MenuCase& c = GetParam();
    const std::string text = std::string(20, '\t') + "x\n" + std::string(30, 'w') + "\n";
    compareTexts(text, text);
    pumpEvents();
    const Before shown{viewerLayout.lineHeight, maxLineWidth};
    scriptDialogs({c.script});
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(c.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(dialogsShown(), 1);
    c.expect(shown);
    RECTL invalid;
    EXPECT_TRUE(hostTestInvalidRect(clientWindow, &invalid)) << "nothing is painted again";
}

INSTANTIATE_TEST_SUITE_P(Commands, OptionsMenuTest, ::testing::ValuesIn(menuCases));

TEST_F(MainWindowTest, AboutShowsTheVersionAndClosesWithOkOrEsc)
{
    for (bool escape : {false, true}) {
        scriptDialogs({[&](HWND dialog) {
            // The version --version reports, from the one definition in the build.
            EXPECT_EQ(itemText(dialog, DID_UNNAMED), std::string("DUV Version ") + projectVersion);
            if (escape)
                hostTestKey(0, VK_ESC, 0, 0);
            else
                click(dialog, DID_SET);
            pumpEvents();
        }});
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, frameWindow, ABOUTDLGPROC, 0, DLG_ABOUT, nullptr), escape ? 0u : 1u);
    }
}

} // namespace
