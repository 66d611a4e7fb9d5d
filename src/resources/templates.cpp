// Dialog templates. Positions and sizes are in dialog units from the
// dialog's bottom-left corner; the layer scales them by the dialog font.
#include "resources/resources.h"
#include "resources/tables.h"

#include "project_version.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// Labels carry no WS_TABSTOP, so the keyboard passes over them. Items whose text never changes at
// run time share the id DID_UNNAMED; a label the procedure fills in has an id of its own.
constexpr ULONG label = WS_VISIBLE | SS_TEXT | DT_LEFT;
// ES_AUTOSCROLL lets the text run on past the field's width, which a long path needs.
constexpr ULONG entryField = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG listBox = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG pushButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Built on pushButton, so a change to the plain style reaches both. BS_DEFAULT makes Enter press
// the button, so a dialog should have at most one.
constexpr ULONG defaultButton = pushButton | BS_DEFAULT;
constexpr ULONG centred = WS_VISIBLE | SS_TEXT | DT_CENTER;
constexpr ULONG groupBox = WS_VISIBLE | SS_GROUPBOX;

// Open Files: File A on the left, File B on the right, built alike. No
// button is the default: Enter in an entry field opens by its own means.
constexpr DialogItemResource openItems[] = {
    {WC_STATIC, "File A:", label, 8, 184, 32, 8, DID_UNNAMED},
    {WC_ENTRYFIELD, "", entryField, 40, 184, 136, 8, DID_NAME_A},
    {WC_STATIC, "Directory:", label, 8, 168, 40, 8, DID_UNNAMED},
    {WC_STATIC, "", label, 48, 168, 128, 8, DID_DIRECTORY_A},
    {WC_STATIC, "Files", label, 8, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 8, 32, 80, 120, DID_FILES_A},
    {WC_STATIC, "Directories", label, 96, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 96, 32, 80, 120, DID_DIRECTORIES_A},
    {WC_STATIC, "File B:", label, 184, 184, 32, 8, DID_UNNAMED},
    {WC_ENTRYFIELD, "", entryField, 216, 184, 136, 8, DID_NAME_B},
    {WC_STATIC, "Directory:", label, 184, 168, 40, 8, DID_UNNAMED},
    {WC_STATIC, "", label, 224, 168, 128, 8, DID_DIRECTORY_B},
    {WC_STATIC, "Files", label, 184, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 184, 32, 80, 120, DID_FILES_B},
    {WC_STATIC, "Directories", label, 272, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 272, 32, 80, 120, DID_DIRECTORIES_B},
    {WC_BUTTON, "Open", pushButton | WS_GROUP, 18, 8, 96, 16, DID_OPEN},
    {WC_BUTTON, "Cancel", pushButton, 132, 8, 96, 16, DID_CANCEL_BUTTON},
    {WC_BUTTON, "Help", pushButton, 246, 8, 96, 16, DID_HELP_BUTTON},
};

// "DUV Version " and the project's version, joined when compiling.
constexpr auto aboutVersion = [] {
    // An array and not a pointer, so that sizeof gives the text's length: 12 characters and the
    // terminating null, 13.
    constexpr char prefix[] = "DUV Version ";
    // Both sizes count a null and the joined text needs one, hence the - 1. A version of three
    // characters has size 4, and 13 + 4 - 1 = 16 holds 12 + 3 characters and the null.
    // projectVersion has to be a character array for this to work.
    std::array<char, sizeof prefix + sizeof projectVersion - 1> text{};
    // Stops before the prefix's null, which would otherwise end the text ahead of the version.
    for (size_t i = 0; i + 1 < sizeof prefix; ++i)
        text[i] = prefix[i];
    // Starts at index 12, right after the prefix, and copies the version's null as well, so data()
    // can be used as an ordinary C string.
    for (size_t i = 0; i < sizeof projectVersion; ++i)
        text[sizeof prefix - 1 + i] = projectVersion[i];
    // The result is kept in a constant with static storage, so the pointer aboutItems takes from
    // it stays valid as long as the program runs.
    return text;
}();

// The lines go down the dialog from y = 52 to y = 20 in steps of 8, the height of one line, and
// the button ends at 4 + 12 = 16, below the last of them. A further line needs the others moved up
// and a taller template.
constexpr DialogItemResource aboutItems[] = {
    {WC_STATIC, aboutVersion.data(), centred, 4, 52, 200, 8, DID_UNNAMED},
    {WC_STATIC, "DUV - compares two text files line by line", centred, 4, 44, 200, 8, DID_UNNAMED},
    {WC_STATIC, "Written by the DUV developers", centred, 4, 36, 200, 8, DID_UNNAMED},
    {WC_STATIC, "Free to use, copy and change.", centred, 4, 28, 200, 8, DID_UNNAMED},
    {WC_STATIC, "It comes with no warranty of any kind.", centred, 4, 20, 200, 8, DID_UNNAMED},
    {WC_BUTTON, "OK", defaultButton, 88, 4, 32, 12, DID_SET},
};

// The samples: five rows of text colours over three columns of backgrounds.
constexpr ULONG sample = WS_VISIBLE | SS_TEXT | DT_LEFT;
// Columns are 64 apart and a sample is 56 wide, which leaves a gap of 8 between backgrounds.
constexpr SHORT sampleX[3] = {8, 72, 136};
// Row 0 is the top one, so y falls as the row number grows. The step of 8 equals a sample's
// height, so the rows touch.
constexpr SHORT sampleY[5] = {64, 56, 48, 40, 32};

// Builds sample k, with k from 0 to 14. Sample 7 is in column 7 % 3 = 1 and row 7 / 3 = 2, so it
// stands at (72, 48) with id 124 + 7 = 131. A k of 15 would index past sampleY, which the compiler
// rejects in a constexpr table.
constexpr DialogItemResource sampleItem(int k)
{
    // The cast is needed because k is not a constant here, and a braced initializer refuses to
    // narrow an int silently.
    return {WC_STATIC, "Sample", sample, sampleX[k % 3], sampleY[k / 3], 56, 8, USHORT(DID_FIRST_SAMPLE + k)};
}

// The samples must carry consecutive ids from DID_FIRST_SAMPLE, because row and column are worked
// out from the id. WS_GROUP on Set begins a new group with the buttons.
constexpr DialogItemResource colourItems[] = {
    {WC_STATIC, "Use for Colour", label, 8, 144, 112, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 8, 80, 112, 64, DID_USES},
    {WC_STATIC, "Colour Used", label, 128, 144, 64, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 128, 80, 64, 64, DID_COLOUR_NAMES},
    sampleItem(0), sampleItem(1), sampleItem(2), sampleItem(3), sampleItem(4),
    sampleItem(5), sampleItem(6), sampleItem(7), sampleItem(8), sampleItem(9),
    sampleItem(10), sampleItem(11), sampleItem(12), sampleItem(13), sampleItem(14),
    {WC_BUTTON, "Set", defaultButton | WS_GROUP, 8, 8, 40, 16, DID_SET},
    {WC_BUTTON, "Cancel", pushButton, 56, 8, 40, 16, DID_CANCEL_BUTTON},
    {WC_BUTTON, "Defaults", pushButton, 104, 8, 40, 16, DID_DEFAULTS},
    {WC_BUTTON, "Help", pushButton, 152, 8, 40, 16, DID_HELP_BUTTON},
};
// The 8 are two headings, two lists and four buttons. This catches a sample left out or added, but
// not one listed twice.
static_assert(std::size(colourItems) == 8 + sampleCount);

// The list is wide enough for a face name of 31 characters and its size,
// and shows ten or so entries; the sample has room for a large font, and
// the dialog makes more when a font needs it.
constexpr DialogItemResource fontItems[] = {
    {WC_STATIC, "Fonts available", label, 8, 128, 184, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 8, 32, 184, 96, DID_FONT_LIST},
    {WC_BUTTON, "Bold", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 200, 116, 72, 12, DID_BOLD},
    {WC_STATIC, "Sample", centred, 200, 32, 72, 80, DID_FONT_SAMPLE},
    {WC_BUTTON, "Set", defaultButton | WS_GROUP, 8, 8, 44, 16, DID_SET},
    {WC_BUTTON, "Cancel", pushButton, 60, 8, 44, 16, DID_CANCEL_BUTTON},
    {WC_BUTTON, "Help", pushButton, 112, 8, 44, 16, DID_HELP_BUTTON},
};

// The left column names each slot's built-in colour, the right one gets the
// slot's colour now.
constexpr DialogItemResource defaultColourItems[] = {
    {WC_STATIC, "Default Colours", groupBox, 8, 32, 80, 80, DID_UNNAMED},
    {WC_STATIC, "Blue", label, 16, 96, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Dark Pink", label, 16, 88, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Dark Green", label, 16, 80, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Dark Cyan", label, 16, 72, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Black", label, 16, 64, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Yellow", label, 16, 56, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Red", label, 16, 48, 64, 8, DID_UNNAMED},
    {WC_STATIC, "White", label, 16, 40, 64, 8, DID_UNNAMED},
    {WC_STATIC, "Current Settings", groupBox, 96, 32, 80, 80, DID_UNNAMED},
    {WC_STATIC, "", label, 104, 96, 64, 8, DID_FIRST_CURRENT + 0},
    {WC_STATIC, "", label, 104, 88, 64, 8, DID_FIRST_CURRENT + 1},
    {WC_STATIC, "", label, 104, 80, 64, 8, DID_FIRST_CURRENT + 2},
    {WC_STATIC, "", label, 104, 72, 64, 8, DID_FIRST_CURRENT + 3},
    {WC_STATIC, "", label, 104, 64, 64, 8, DID_FIRST_CURRENT + 4},
    {WC_STATIC, "", label, 104, 56, 64, 8, DID_FIRST_CURRENT + 5},
    {WC_STATIC, "", label, 104, 48, 64, 8, DID_FIRST_CURRENT + 6},
    {WC_STATIC, "", label, 104, 40, 64, 8, DID_FIRST_CURRENT + 7},
    {WC_BUTTON, "OK", defaultButton, 72, 8, 40, 16, DID_SET},
};

// The two label lines fill y from 32 to 48, and the spin button, from 36 to 44, sits centred
// beside them. The template gives no limits for the number.
constexpr DialogItemResource tabItems[] = {
    {WC_STATIC, "Spaces equivalent to", label, 8, 40, 96, 8, DID_UNNAMED},
    {WC_STATIC, "one TAB character", label, 8, 32, 96, 8, DID_UNNAMED},
    {WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_NUMERICONLY, 104, 36, 40, 8, DID_TAB_WIDTH},
    {WC_BUTTON, "OK", defaultButton | WS_GROUP, 8, 8, 40, 16, DID_SET},
    {WC_BUTTON, "Cancel", pushButton, 56, 8, 40, 16, DID_CANCEL_BUTTON},
    {WC_BUTTON, "Help", pushButton, 104, 8, 40, 16, DID_HELP_BUTTON},
};

} // namespace

// Each row gives id, title, frame style, position, size and items. The array's length comes from
// tables.h: a row too many does not compile, but a row too few leaves a zeroed template at the
// end, so change dialogTemplateCount along with the rows. std::size keeps the item counts right by
// itself.
const DialogResource dialogTemplates[dialogTemplateCount] = {
    {DLG_OPEN, "Open Files", FS_DLGBORDER, 16, 16, 360, 200, openItems, std::size(openItems)},
    {DLG_ABOUT, "About", FS_DLGBORDER, 32, 32, 208, 72, aboutItems, std::size(aboutItems)},
    {DLG_COLOURS, "Colour definition", FS_DLGBORDER, 32, 32, 200, 160, colourItems, std::size(colourItems)},
    {DLG_FONTS, "Set Font Used", FS_DLGBORDER, 16, 16, 280, 144, fontItems, std::size(fontItems)},
    {DLG_DEFAULT_COLOURS, "DUV Colours", FS_DLGBORDER, 100, 100, 184, 120, defaultColourItems,
     std::size(defaultColourItems)},
    {DLG_TAB, "Tab setting", FS_DLGBORDER, 32, 32, 152, 64, tabItems, std::size(tabItems)},
};
