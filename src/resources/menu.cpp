// The main window's menu bar and its accelerator table (resource 1). The
// menu starts with the Composite checked and disabled, since the Composite
// is the first view shown, and with Cut, Copy and Delete disabled, since
// nothing is marked yet. The three help items are the help manager's system
// commands, which the frame hands to the help instance.
#include "resources/resources.h"
#include "resources/tables.h"

#include <iterator>

namespace {

constexpr USHORT text = MIS_TEXT;
// MIS_SYSCOMMAND makes these items system commands, matching the AF_SYSCOMMAND of their keys in
// helpKey.
constexpr USHORT help = MIS_TEXT | MIS_SYSCOMMAND;

// Carries id 0 and no text, and is copied into each list where a dividing line belongs. It counts
// as an item in the submenu's length.
constexpr MenuItemResource separator = {0, nullptr, MIS_SEPARATOR, 0, nullptr, 0};

// The tilde stands before the mnemonic letter, and the part after the tab is the key shown beside
// the item. That part is only text: the key works through its entry in accelerators, so a changed
// key must be changed in both places.
constexpr MenuItemResource fileItems[] = {
    {IDM_OPEN, "~Open...\tAlt+O", text, 0, nullptr, 0},
    {IDM_SAVE, "~Save composite...\tAlt+V", text, 0, nullptr, 0},
    {IDM_REFRESH, "~Refresh\tAlt+R", text, 0, nullptr, 0},
    separator,
    {IDM_EXIT, "E~xit\tF3", text, 0, nullptr, 0},
};

// Paste starts enabled, unlike its three neighbours, since it does not depend on anything being
// marked.
constexpr MenuItemResource editItems[] = {
    {IDM_CUT, "Cu~t\tShift+Del", text, MIA_DISABLED, nullptr, 0},
    {IDM_COPY, "~Copy\tCtrl+Ins", text, MIA_DISABLED, nullptr, 0},
    {IDM_PASTE, "~Paste\tShift+Ins", text, 0, nullptr, 0},
    {IDM_DELETE, "~Delete\tAlt+Del", text, MIA_DISABLED, nullptr, 0},
    separator,
    {IDM_MARK_ALL, "~Mark all\tAlt+M", text, 0, nullptr, 0},
    {IDM_UNMARK_ALL, "~Unmark All\tAlt+W", text, 0, nullptr, 0},
};

// Folder list starts disabled too, although its key Alt+K is in the accelerator table from the
// start.
constexpr MenuItemResource viewItems[] = {
    {IDM_FILE_A, "File ~A\tAlt+A", text, 0, nullptr, 0},
    {IDM_FILE_B, "File ~B\tAlt+B", text, 0, nullptr, 0},
    {IDM_COMPOSITE, "~Composite\tAlt+C", text, MIA_CHECKED | MIA_DISABLED, nullptr, 0},
    separator,
    {IDM_NEXT_DIFFERENCE, "~Next difference\tF7", text, 0, nullptr, 0},
    {IDM_PREVIOUS_DIFFERENCE, "~Previous difference\tShift+F7", text, 0, nullptr, 0},
    {IDM_GO_TO_PARTNER, "~Go to partner\tAlt+J", text, 0, nullptr, 0},
    separator,
    {IDM_FOLDER_LIST, "~Folder list\tAlt+K", text, MIA_DISABLED, nullptr, 0},
};

// Full-strength backgrounds and Show identical rows name no key because the accelerator table has
// none for them.
constexpr MenuItemResource optionItems[] = {
    {IDM_LEADING_BLANKS, "Ignore ~leading blanks\tAlt+L", text, 0, nullptr, 0},
    {IDM_TRAILING_BLANKS, "Ignore ~trailing blanks\tAlt+T", text, 0, nullptr, 0},
    {IDM_ALL_BLANKS, "~Ignore all blanks\tAlt+I", text, 0, nullptr, 0},
    {IDM_CASE_SENSITIVE, "Case ~sensitive\tAlt+S", text, 0, nullptr, 0},
    {IDM_INTERLEAVE, "Interleave ~unmatched lines\tAlt+U", text, 0, nullptr, 0},
    {IDM_LINE_NUMBERS, "Show line ~numbers\tAlt+N", text, 0, nullptr, 0},
    {IDM_FULL_STRENGTH, "Full-strength ~backgrounds", text, 0, nullptr, 0},
    {IDM_SHOW_IDENTICAL, "Show i~dentical rows", text, 0, nullptr, 0},
    separator,
    {IDM_COLOURS, "Define ~colours used...\tAlt+D", text, 0, nullptr, 0},
    {IDM_FONT, "Set ~font used...\tAlt+F", text, 0, nullptr, 0},
    {IDM_TAB, "Set TAB e~quivalent...\tAlt+Q", text, 0, nullptr, 0},
};

// The SC_ items use the help style; Help for help and About are ordinary commands with IDM_ ids.
// The style must fit the id, since it decides which kind of command is sent.
constexpr MenuItemResource helpItems[] = {
    {IDM_HELP_FOR_HELP, "~Help for help...\tShift+F10", text, 0, nullptr, 0},
    {SC_HELPEXTENDED, "~Extended help...\tF2", help, 0, nullptr, 0},
    {SC_HELPKEYS, "~Keys help...\tF9", help, 0, nullptr, 0},
    {SC_HELPINDEX, "Help ~index...\tF11", help, 0, nullptr, 0},
    separator,
    {IDM_ABOUT, "~About...", text, 0, nullptr, 0},
};

// Takes the item count from the array's type, so adding or removing an item needs no number
// changed by hand: fileItems gives N = 5, its separator included. Only the address of the array is
// kept, so the array must outlive the menu, as the constants above do.
template <ULONG N> constexpr MenuItemResource submenu(USHORT id, const char* title,
                                                     const MenuItemResource (&items)[N])
{
    return {id, title, MIS_TEXT | MIS_SUBMENU, 0, items, N};
}

// The titles stand in the bar in this order. The ids of these menus and their items also appear in
// menuItems in helptables.cpp, which pairs each with a help panel; a new item belongs there as
// well.
constexpr MenuItemResource menuBar[] = {
    submenu(IDM_FILE, "~File", fileItems),
    submenu(IDM_EDIT, "~Edit", editItems),
    submenu(IDM_VIEW, "~View", viewItems),
    submenu(IDM_OPTIONS, "~Options", optionItems),
    submenu(IDM_HELP, "~Help", helpItems),
};
// The resource below passes menuBarCount as the length, so a menu added without raising that
// constant stops the build here.
static_assert(std::size(menuBar) == menuBarCount);

// For keys named by a VK_ code, such as F3 or Insert. Shift, Ctrl or Alt is added in the entry
// itself.
constexpr USHORT virtualKey = AF_VIRTUALKEY;
// For the help keys F2, F9 and F11: they send the same system commands as the matching help items.
constexpr USHORT helpKey = AF_VIRTUALKEY | AF_SYSCOMMAND;
// For letters, written in lower case in the table and matched as characters, not key codes.
constexpr USHORT altLetter = AF_CHAR | AF_ALT;
// The same letter may appear once with Alt and once with Ctrl, for different commands: Alt+C shows
// the Composite, Ctrl+C copies.
constexpr USHORT ctrlLetter = AF_CHAR | AF_CONTROL;

// The order is the table's own; the layer tries the entries in turn.
constexpr AccelResource accelerators[] = {
    {helpKey, VK_F2, SC_HELPEXTENDED},
    {virtualKey, VK_F3, IDM_EXIT},
    {helpKey, VK_F9, SC_HELPKEYS},
    {virtualKey | AF_SHIFT, VK_F10, IDM_HELP_FOR_HELP},
    {helpKey, VK_F11, SC_HELPINDEX},
    {virtualKey | AF_CONTROL, VK_INSERT, IDM_COPY},
    {virtualKey | AF_SHIFT, VK_INSERT, IDM_PASTE},
    {virtualKey | AF_SHIFT, VK_DELETE, IDM_CUT},
    {virtualKey | AF_ALT, VK_DELETE, IDM_DELETE},
    {altLetter, 'a', IDM_FILE_A},
    {altLetter, 'b', IDM_FILE_B},
    {altLetter, 'c', IDM_COMPOSITE},
    {altLetter, 'd', IDM_COLOURS},
    {altLetter, 'f', IDM_FONT},
    {altLetter, 'i', IDM_ALL_BLANKS},
    {altLetter, 'l', IDM_LEADING_BLANKS},
    {altLetter, 'm', IDM_MARK_ALL},
    {altLetter, 'n', IDM_LINE_NUMBERS},
    {altLetter, 'o', IDM_OPEN},
    {altLetter, 'q', IDM_TAB},
    {altLetter, 'r', IDM_REFRESH},
    {altLetter, 's', IDM_CASE_SENSITIVE},
    {altLetter, 't', IDM_TRAILING_BLANKS},
    {altLetter, 'u', IDM_INTERLEAVE},
    {altLetter, 'v', IDM_SAVE},
    {altLetter, 'w', IDM_UNMARK_ALL},
    // Beyond the original table: the jumps, and the keys Linux users type
    // for the clipboard, Open, Save and Exit. The menu texts name the
    // original keys.
    {virtualKey, VK_F7, IDM_NEXT_DIFFERENCE},
    {virtualKey | AF_SHIFT, VK_F7, IDM_PREVIOUS_DIFFERENCE},
    {altLetter, 'j', IDM_GO_TO_PARTNER},
    {altLetter, 'k', IDM_FOLDER_LIST},
    {ctrlLetter, 'c', IDM_COPY},
    {ctrlLetter, 'x', IDM_CUT},
    {ctrlLetter, 'v', IDM_PASTE},
    {ctrlLetter, 'o', IDM_OPEN},
    {ctrlLetter, 's', IDM_SAVE},
    {ctrlLetter, 'q', IDM_EXIT},
};
// Keeps the table and the count handed out with it in step; a new key needs acceleratorCount
// raised as well.
static_assert(std::size(accelerators) == acceleratorCount);

// The accelerator texts are in code page 850.
constexpr USHORT acceleratorCodePage = 850;

} // namespace

// Menu and accelerator table share the id RES_MAIN, which is also the main window's id in the help
// table. Both hold pointers to the constant arrays above, not copies.
const MenuResource mainMenu = {RES_MAIN, menuBar, menuBarCount};
const AccelTableResource mainAccelerators = {RES_MAIN, acceleratorCodePage, accelerators,
                                             acceleratorCount};
