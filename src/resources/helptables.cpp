// Help table 1 and its subtables, in the host's help-table resource format:
// which extended help panel belongs to each window, and which panel to each
// menu item of the main window. The panels are those of the help library
// duv.hlp: 401 main window, 402 Open Files, 403 problems, 404 File menu,
// 405 Help menu, 406 keys, 407 views, 408 options, 409 saving the composite,
// 410 editing, 502 Default colours, 503 colour definition, 504 font,
// 505 TAB setting, 507 refreshing an edited composite.
#include "resources/resources.h"
#include "resources/tables.h"

namespace {

constexpr USHORT itemEnd = 0;
constexpr USHORT noSubtableItems[] = {2, itemEnd};

// Window id, subtable, 0xFFFF, extended help panel.
constexpr USHORT mainTable[] = {
    RES_MAIN, 1, 0xFFFF, 401,
    DLG_OPEN, DLG_OPEN, 0xFFFF, 402,
    HELP_FILE_DIALOG, HELP_FILE_DIALOG, 0xFFFF, 409,
    DLG_FONTS, DLG_FONTS, 0xFFFF, 504,
    DLG_COLOURS, DLG_COLOURS, 0xFFFF, 503,
    DLG_DEFAULT_COLOURS, DLG_DEFAULT_COLOURS, 0xFFFF, 502,
    DLG_TAB, DLG_TAB, 0xFFFF, 505,
    MSGBOX_PROBLEM, MSGBOX_PROBLEM, 0xFFFF, 403,
    MSGBOX_EXIT, MSGBOX_EXIT, 0xFFFF, 409,
    MSGBOX_REFRESH, MSGBOX_REFRESH, 0xFFFF, 507,
    itemEnd,
};

// Two words per item: menu item, panel.
constexpr USHORT menuItems[] = {
    2,
    IDM_FILE, 404, IDM_OPEN, 402, IDM_SAVE, 409, IDM_REFRESH, 404, IDM_EXIT, 404,
    IDM_EDIT, 410, IDM_CUT, 410, IDM_COPY, 410, IDM_PASTE, 410, IDM_DELETE, 410,
    IDM_MARK_ALL, 410, IDM_UNMARK_ALL, 410,
    IDM_VIEW, 407, IDM_FILE_A, 407, IDM_FILE_B, 407, IDM_COMPOSITE, 407,
    IDM_NEXT_DIFFERENCE, 407, IDM_PREVIOUS_DIFFERENCE, 407, IDM_GO_TO_PARTNER, 407, IDM_FOLDER_LIST, 407,
    IDM_OPTIONS, 408, IDM_LEADING_BLANKS, 408, IDM_TRAILING_BLANKS, 408, IDM_ALL_BLANKS, 408,
    IDM_CASE_SENSITIVE, 408, IDM_INTERLEAVE, 408, IDM_LINE_NUMBERS, 408, IDM_FULL_STRENGTH, 408,
    IDM_SHOW_IDENTICAL, 408,
    IDM_COLOURS, 503, IDM_FONT, 504, IDM_TAB, 505,
    IDM_HELP, 405, IDM_HELP_FOR_HELP, 405, SC_HELPEXTENDED, 405, SC_HELPKEYS, 405,
    SC_HELPINDEX, 405, IDM_ABOUT, 405,
    itemEnd,
};

} // namespace

const HelpTableResource helpTables[helpTableCount] = {
    {HELP_TABLE_MAIN, mainTable},
};

const HelpTableResource helpSubtables[helpSubtableCount] = {
    {1, menuItems},
    {DLG_OPEN, noSubtableItems},
    {DLG_COLOURS, noSubtableItems},
    {DLG_FONTS, noSubtableItems},
    {DLG_DEFAULT_COLOURS, noSubtableItems},
    {DLG_TAB, noSubtableItems},
    {MSGBOX_EXIT, noSubtableItems},
    {MSGBOX_REFRESH, noSubtableItems},
    {MSGBOX_PROBLEM, noSubtableItems},
    {HELP_FILE_DIALOG, noSubtableItems},
};
