// The program's own resources: the menu bar and accelerator table of the
// main window, the dialog templates, the string table and the icon, all as
// constant tables that start-up hands to the window layer. The ids below are
// the numbers the window procedures, dialogs and help table agree on.
#pragma once

#include "host/host.h"

// The main window's menu, accelerator table and icon.
constexpr ULONG RES_MAIN = 1;

// Submenus.
enum : USHORT {
    IDM_FILE = 1,
    IDM_VIEW = 2,
    IDM_OPTIONS = 3,
    IDM_EDIT = 4,
    IDM_HELP = 9,
};

// Commands.
enum : USHORT {
    IDM_OPEN = 10,
    IDM_SAVE = 11,
    IDM_REFRESH = 12,
    IDM_EXIT = 13,
    IDM_FILE_A = 20,
    IDM_FILE_B = 21,
    IDM_COMPOSITE = 22,
    IDM_LEADING_BLANKS = 30,
    IDM_TRAILING_BLANKS = 31,
    IDM_ALL_BLANKS = 32,
    IDM_CASE_SENSITIVE = 33,
    IDM_INTERLEAVE = 34,
    IDM_LINE_NUMBERS = 35,
    IDM_COLOURS = 36,
    IDM_FONT = 37,
    IDM_TAB = 38,
    IDM_FULL_STRENGTH = 39,
    IDM_CUT = 41,
    IDM_COPY = 42,
    IDM_PASTE = 43,
    IDM_DELETE = 44,
    IDM_MARK_ALL = 45,
    IDM_UNMARK_ALL = 46,
    IDM_HELP_FOR_HELP = 90,
    IDM_ABOUT = 91,
    // Moving between differences and between the copies of a moved block,
    // numbered apart from the original menu's items.
    IDM_NEXT_DIFFERENCE = 60,
    IDM_PREVIOUS_DIFFERENCE = 61,
    IDM_GO_TO_PARTNER = 62,
    // The folder comparison's items.
    IDM_FOLDER_LIST = 63,
    IDM_SHOW_IDENTICAL = 40,
};

// Dialog templates.
constexpr ULONG DLG_OPEN = 100;
constexpr ULONG DLG_ABOUT = 110;
constexpr ULONG DLG_COLOURS = 120;
constexpr ULONG DLG_FONTS = 140;
constexpr ULONG DLG_DEFAULT_COLOURS = 150;
constexpr ULONG DLG_TAB = 160;

// Controls of the Open Files dialog. Within one half the procedure relies
// on the fixed distances between them: directories list - 2 = files list,
// - 4 = directory label, - 6 = entry field.
enum : USHORT {
    DID_OPEN = 1,
    DID_CANCEL_BUTTON = 2,
    DID_HELP_BUTTON = 3,
    DID_NAME_A = 101,
    DID_NAME_B = 102,
    DID_DIRECTORY_A = 103,
    DID_DIRECTORY_B = 104,
    DID_FILES_A = 105,
    DID_FILES_B = 106,
    DID_DIRECTORIES_A = 107,
    DID_DIRECTORIES_B = 108,
    DID_UNNAMED = 65535,
};

// Controls of the About, Colour definition, Set Font Used, Default colours
// and Tab setting dialogs. The samples run in rows of three: sample k has id
// DID_FIRST_SAMPLE + k, its row (k / 3) shows slot row's text colour and its
// column (k % 3) the background of slot 5 + column. Static
// DID_FIRST_CURRENT + slot shows the slot's current colour.
enum : USHORT {
    DID_SET = 1,
    DID_USES = 121,
    DID_COLOUR_NAMES = 122,
    DID_DEFAULTS = 123,
    DID_FIRST_SAMPLE = 124,
    DID_FONT_LIST = 141,
    DID_FONT_SAMPLE = 142,
    DID_BOLD = 143,
    DID_FIRST_CURRENT = 151,
    DID_TAB_WIDTH = 161,
};
constexpr int sampleCount = 15;

// String table: colour slot uses (16 + slot), colour names (32 + k), and
// the Composite's titles.
constexpr ULONG STR_SLOT_USES = 16;
constexpr ULONG STR_COLOUR_NAMES = 32;
constexpr ULONG STR_COMPOSITE = 48;
constexpr ULONG STR_COMPOSITE_EDITED = 49;

// Help table 1 gives each window's help subtable and extended help panel.
constexpr ULONG HELP_TABLE_MAIN = 1;
constexpr ULONG HELP_FILE_DIALOG = 256; // the save-as file dialog's window id

// Window ids of the message boxes, which name their help panels.
constexpr ULONG MSGBOX_EXIT = 170;
constexpr ULONG MSGBOX_REFRESH = 180;
constexpr ULONG MSGBOX_PROBLEM = 201;
// The keys-help panel the client names.
constexpr ULONG PANEL_KEYS_HELP = 406;

extern const ResourceTables programResources;
