// The host layer's door: the windowing calls and messages the program uses,
// under the host's own names, numbers and parameter packing. Everything above
// the layer includes this header and nothing of Qt; the layer implements it
// on Qt 6 Widgets. Coordinates are window-relative pixels with the origin at
// the bottom-left corner and y growing upward; a rectangle's right and top
// edges lie outside it.
#pragma once

#include "host/base/base.h"

#include <cstdint>

// Handles are small integers naming records of the layer; 0 is none.
using HWND = uintptr_t;
using HAB = uintptr_t;
using HMQ = uintptr_t;
using HPS = uintptr_t;
using HDC = uintptr_t;
using HRGN = uintptr_t;
using HMODULE = uintptr_t;
using HPOINTER = uintptr_t;
using HINI = uintptr_t;
using BOOL = uint32_t;
using MPARAM = uintptr_t;
using MRESULT = uintptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr uintptr_t NULLHANDLE = 0;

// Message parameter packing: one 32-bit value or two 16-bit halves, low first.
constexpr MPARAM MPVOID = 0;
constexpr MPARAM MPFROMLONG(uint32_t l) { return l; }
constexpr MPARAM MPFROMSHORT(uint16_t s) { return s; }
constexpr MPARAM MPFROM2SHORT(uint16_t s1, uint16_t s2) { return uint32_t(s1) | (uint32_t(s2) << 16); }
constexpr MPARAM MPFROMHWND(HWND h) { return h; }
inline MPARAM MPFROMP(const void* p) { return reinterpret_cast<MPARAM>(p); }
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return USHORT(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return USHORT((mp >> 16) & 0xFFFF); }
constexpr ULONG LONGFROMMP(MPARAM mp) { return ULONG(mp); }
constexpr HWND HWNDFROMMP(MPARAM mp) { return mp; }
inline void* PVOIDFROMMP(MPARAM mp) { return reinterpret_cast<void*>(mp); }
constexpr MRESULT MRFROMLONG(uint32_t l) { return l; }
constexpr MRESULT MRFROMSHORT(uint16_t s) { return s; }
constexpr MRESULT MRFROM2SHORT(uint16_t s1, uint16_t s2) { return MPFROM2SHORT(s1, s2); }
constexpr ULONG LONGFROMMR(MRESULT mr) { return ULONG(mr); }
constexpr USHORT SHORT1FROMMR(MRESULT mr) { return USHORT(mr & 0xFFFF); }

struct POINTL { LONG x, y; };
struct RECTL { LONG xLeft, yBottom, xRight, yTop; };
struct SWP {
    ULONG fl;
    LONG cy, cx, y, x; // size and position within the parent
    HWND hwndInsertBehind;
    HWND hwnd;
};
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    ULONG time;
    POINTL ptl;
};

// Special windows.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;
constexpr HINI HINI_USERPROFILE = 0xFFFFFFFF;

// Messages.
enum : ULONG {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_ENABLE = 0x0004,
    WM_SHOW = 0x0005,
    WM_MOVE = 0x0006,
    WM_SIZE = 0x0007,
    WM_ACTIVATE = 0x000D,
    WM_SETFOCUS = 0x000F,
    WM_COMMAND = 0x0020,
    WM_SYSCOMMAND = 0x0021,
    WM_HELP = 0x0022,
    WM_PAINT = 0x0023,
    WM_TIMER = 0x0024,
    WM_CLOSE = 0x0029,
    WM_QUIT = 0x002A,
    WM_CONTROL = 0x0030,
    WM_VSCROLL = 0x0031,
    WM_HSCROLL = 0x0032,
    WM_INITMENU = 0x0033,
    WM_MENUSELECT = 0x0034,
    WM_MENUEND = 0x0035,
    WM_INITDLG = 0x003B,
    WM_SAVEAPPLICATION = 0x003E,
    WM_MOUSEMOVE = 0x0070,
    WM_BUTTON1DOWN = 0x0071,
    WM_BUTTON1UP = 0x0072,
    WM_BUTTON1DBLCLK = 0x0073,
    WM_CHAR = 0x007A,
    // The mouse wheel turned over a client window, a message of the layer's
    // own: the first parameter is the pointer's place, as for the button
    // messages; the second the whole lines the turn comes to at the desktop's
    // lines per notch, rows in its low half (positive: toward the end of the
    // text, the wheel turned toward the user) and columns in its high half
    // (positive: to the right). WinDefWindowProc makes them the line steps of
    // the window's scroll bars.
    WM_WHEEL = 0x00E0,
    WM_USER = 0x1000,
    // Help manager.
    HM_DISPLAY_HELP = 0x0222,
    HM_EXT_HELP = 0x0223,
    HM_QUERY_KEYS_HELP = 0x0230,
    HM_INFORM = 0x0234,
    // Buttons.
    BM_CLICK = 0x0120,
    BM_QUERYCHECK = 0x0124,
    BM_SETCHECK = 0x0125,
    BM_SETDEFAULT = 0x0126,
    // Entry fields.
    EM_SETSEL = 0x0142,
    EM_SETTEXTLIMIT = 0x0143,
    // List boxes.
    LM_QUERYITEMCOUNT = 0x0160,
    LM_INSERTITEM = 0x0161,
    LM_SETTOPINDEX = 0x0162,
    LM_DELETEITEM = 0x0163,
    LM_SELECTITEM = 0x0164,
    LM_QUERYSELECTION = 0x0165,
    LM_SETITEMTEXT = 0x0166,
    LM_QUERYITEMTEXTLENGTH = 0x0167,
    LM_QUERYITEMTEXT = 0x0168,
    LM_DELETEALL = 0x016E,
    // Menus.
    MM_QUERYITEMATTR = 0x0191,
    MM_SETITEMATTR = 0x0192,
    // Scroll bars.
    SBM_SETSCROLLBAR = 0x01A0,
    SBM_SETPOS = 0x01A1,
    SBM_QUERYPOS = 0x01A2,
    SBM_QUERYRANGE = 0x01A3,
    SBM_SETTHUMBSIZE = 0x01A6,
    // Spin buttons.
    SPBM_QUERYVALUE = 0x0205,
    SPBM_SETLIMITS = 0x0207,
    SPBM_SETCURRENTVALUE = 0x0208,
};

// Notification codes (high half of WM_CONTROL's first parameter).
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_ENTER = 5;

// Sources of WM_COMMAND (low half of the second parameter).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// Scroll bar commands (high half of WM_VSCROLL/WM_HSCROLL's second parameter).
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_LINELEFT = 1;
constexpr USHORT SB_LINERIGHT = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_PAGELEFT = 3;
constexpr USHORT SB_PAGERIGHT = 4;
constexpr USHORT SB_SLIDERTRACK = 5;
constexpr USHORT SB_SLIDERPOSITION = 6;
constexpr USHORT SB_ENDSCROLL = 7;

// List box item positions.
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_NONE = -1;

// Menu item styles and attributes.
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIS_HELP = 0x0100;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

// Help system commands.
constexpr USHORT SC_HELPKEYS = 32786;
constexpr USHORT SC_HELPINDEX = 32787;
constexpr USHORT SC_HELPEXTENDED = 32788;

// WM_CHAR: first parameter = flags (low half), repeat count (byte 2),
// scan code (byte 3); second = character (low half), virtual key (high half).
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

enum : USHORT {
    VK_BUTTON1 = 0x01,
    VK_BREAK = 0x04,
    VK_BACKSPACE = 0x05,
    VK_TAB = 0x06,
    VK_BACKTAB = 0x07,
    VK_NEWLINE = 0x08,
    VK_SHIFT = 0x09,
    VK_CTRL = 0x0A,
    VK_ALT = 0x0B,
    VK_ESC = 0x0F,
    VK_SPACE = 0x10,
    VK_PAGEUP = 0x11,
    VK_PAGEDOWN = 0x12,
    VK_END = 0x13,
    VK_HOME = 0x14,
    VK_LEFT = 0x15,
    VK_UP = 0x16,
    VK_RIGHT = 0x17,
    VK_DOWN = 0x18,
    VK_INSERT = 0x1A,
    VK_DELETE = 0x1B,
    VK_ENTER = 0x1E,
    VK_F1 = 0x20,
    VK_F2 = 0x21,
    VK_F3 = 0x22,
    VK_F4 = 0x23,
    VK_F5 = 0x24,
    VK_F6 = 0x25,
    VK_F7 = 0x26,
    VK_F8 = 0x27,
    VK_F9 = 0x28,
    VK_F10 = 0x29,
    VK_F11 = 0x2A,
    VK_F12 = 0x2B,
};

// Accelerator flags.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
constexpr USHORT AF_SYSCOMMAND = 0x0100;

// Window styles.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG SBS_HORZ = 0x0000;
constexpr ULONG SBS_VERT = 0x0001;
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0005;
constexpr ULONG SS_TYPEMASK = 0x007F;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_CHECKBOX = 0x0001;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG SPBS_MASTER = 0x0010;
constexpr ULONG SPBS_NUMERICONLY = 0x0004;
constexpr ULONG FS_DLGBORDER = 0x00000004;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_DLGBORDER = 0x0100;
constexpr ULONG FCF_SHELLPOSITION = 0x0400;
constexpr ULONG FCF_TASKLIST = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;
constexpr ULONG FCF_ACCELTABLE = 0x8000;
constexpr ULONG FCF_STANDARD = 0xCC3F;

// Window classes of the layer.
inline constexpr PCSZ WC_FRAME = "#1";
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_MENU = "#4";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_ENTRYFIELD = "#6";
inline constexpr PCSZ WC_LISTBOX = "#7";
inline constexpr PCSZ WC_SCROLLBAR = "#8";
inline constexpr PCSZ WC_SPINBUTTON = "#32";

// Frame control ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_CLIENT = 0x8008;
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF; // WinDlgBox could not run the dialog

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;

// Presentation parameters.
// Presentation parameters: the COLOR ones are 0xRRGGBB values, the
// COLORINDEX ones colour indices.
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_FOREGROUNDCOLORINDEX = 2;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_BACKGROUNDCOLORINDEX = 4;
constexpr ULONG PP_FONTNAMESIZE = 15;

// System values.
constexpr LONG SV_SCROLLRATE = 11;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXVSCROLL = 22;
constexpr LONG SV_CYHSCROLL = 23;
constexpr LONG SV_CYTITLEBAR = 30;

// System pointers.
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;

// Message boxes.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

// Colour indices; an index out of range draws as CLR_NEUTRAL.
enum : LONG {
    CLR_WHITE = -2,
    CLR_BLACK = -1,
    CLR_BACKGROUND = 0,
    CLR_BLUE = 1,
    CLR_RED = 2,
    CLR_PINK = 3,
    CLR_GREEN = 4,
    CLR_CYAN = 5,
    CLR_YELLOW = 6,
    CLR_NEUTRAL = 7,
    CLR_DARKGRAY = 8,
    CLR_DARKBLUE = 9,
    CLR_DARKRED = 10,
    CLR_DARKPINK = 11,
    CLR_DARKGREEN = 12,
    CLR_DARKCYAN = 13,
    CLR_BROWN = 14,
    CLR_PALEGRAY = 15,
};

// Text drawing.
constexpr ULONG CHS_OPAQUE = 0x0001;
constexpr ULONG CHS_CLIP = 0x0010;
constexpr LONG LCID_DEFAULT = 0;
constexpr LONG FONT_DEFAULT = 1;
constexpr LONG FONT_MATCH = 2;
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_ALTERROR = -1;
constexpr ULONG SW_SCROLLCHILDREN = 0x0001;
constexpr ULONG SW_INVALIDATERGN = 0x0002;

// The text cursor.
constexpr ULONG CURSOR_SOLID = 0x0000;
constexpr ULONG CURSOR_FLASH = 0x0004;
constexpr ULONG CURSOR_SETPOS = 0x8000;

// Fonts.
constexpr LONG FACESIZE = 32;
constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;
constexpr USHORT FM_TYPE_FIXED = 0x0001;
constexpr USHORT FM_DEFN_OUTLINE = 0x0001;
constexpr ULONG QF_PUBLIC = 0x0001;
constexpr LONG CAPS_HORIZONTAL_FONT_RES = 37;
constexpr LONG CAPS_VERTICAL_FONT_RES = 38;

struct FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    char szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
};
static_assert(sizeof(FATTRS) == 56);

struct PANOSE {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation;
    BYTE bArmStyle, bLetterform, bMidline, bXHeight, fbPassedISO, fbFailedISO;
};

struct FONTMETRICS {
    char szFamilyname[FACESIZE];
    char szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize; // tenths of a point
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    PANOSE panose;
};
static_assert(sizeof(FONTMETRICS) == 228);

// Clipboard.
constexpr ULONG CF_TEXT = 1;
constexpr ULONG CFI_POINTER = 0x0400;

// Resources of the program's own module (HMODULE 0): the layer looks them up
// in the tables registered with hostRegisterResources.
struct MenuItemResource {
    USHORT id;
    const char* text; // '~' marks the mnemonic, '\t' the accelerator text
    USHORT style;     // MIS_*
    USHORT attribute; // MIA_*
    const MenuItemResource* submenu;
    ULONG submenuCount;
};
struct MenuResource {
    ULONG id;
    const MenuItemResource* items;
    ULONG count;
};
struct AccelResource {
    USHORT fs;  // AF_*
    USHORT key; // virtual key or character
    USHORT cmd;
};
struct AccelTableResource {
    ULONG id;
    USHORT codepage;
    const AccelResource* entries;
    ULONG count;
};
struct DialogItemResource {
    PCSZ className; // WC_*
    PCSZ text;
    ULONG style;
    SHORT x, y, cx, cy; // dialog units from the dialog's bottom-left corner
    USHORT id;
};
struct DialogResource {
    ULONG id;
    PCSZ title;
    ULONG style;
    SHORT x, y, cx, cy;
    const DialogItemResource* items;
    ULONG count;
};
struct StringResource {
    ULONG id;
    PCSZ text;
};
// A help table or subtable in the host's resource format. A table is a run
// of items of four words (window id, subtable id, 0xFFFF, extended help
// panel) ended by a 0 word; a subtable starts with the number of words per
// item (2), then item id and panel pairs, ended by a 0 word.
struct HelpTableResource {
    ULONG id;
    const USHORT* words;
};
// The program's icon as a picture: rows of one character per pixel, top row
// first, each character one of keys, drawn in the colour (0xRRGGBB) of the
// same index.
struct IconResource {
    ULONG width, height;
    const char* const* rows;
    const char* keys;
    const ULONG* colours;
};
struct ResourceTables {
    const MenuResource* menus;
    ULONG menuCount;
    const AccelTableResource* accelTables;
    ULONG accelTableCount;
    const DialogResource* dialogs;
    ULONG dialogCount;
    const StringResource* strings;
    ULONG stringCount;
    const IconResource* icon; // the program's icon (resource 1); null for none
    const HelpTableResource* helpTables = nullptr; // none: help shows no panel
    ULONG helpTableCount = 0;
    const HelpTableResource* helpSubtables = nullptr;
    ULONG helpSubtableCount = 0;
};
void hostRegisterResources(const ResourceTables* tables);
// Before WinInitialize: the toolkit starts with these arguments and takes
// its own options (-style, -stylesheet, -platform, ...) out of them in place,
// shortening *argc, as a Qt program's command line is read. Both must last
// until WinTerminate.
void hostTakeArguments(int* argc, char** argv);
// From now until WinTerminate, SIGTERM, SIGINT and SIGHUP end the program as
// a close would, without questions: every main window's client gets
// WM_SAVEAPPLICATION, open dialogs and message boxes are cancelled and
// WM_QUIT is posted. FALSE when it cannot be set up.
BOOL hostCloseOnSignals();
// Files changing on disk. The layer watches up to 32 files by name, and the
// folders that hold them, so that a file written in place, replaced by a
// rename (as editors save) or deleted and made again is seen. Once the
// changes have settled (a burst counts once; at most about 0.4 s after the
// first) it posts msg to hwnd with mp1 the names that changed (bit i for
// names[i]) and mp2 those of them that no longer exist. While a modal
// dialog or message box is open the message waits until it is closed. A
// null or empty name is not watched. since, unless null, holds each file's
// identity when the program read it: a change after that moment counts,
// even one made before this call (an identity that does not exist means
// "as the file is now"). A call with the names watched already changes
// nothing, so no change is lost; one with other names replaces them, and
// count 0 stops. FALSE without an application or over 32 names.
BOOL hostWatchFiles(HWND hwnd, ULONG msg, const PCSZ* names, const HOSTFILEID* since, ULONG count);

// How the layer shows the program's bytes: a display cell is a character.
// Returns how many bytes the character at bytes takes (a valid UTF-8
// sequence, else one byte, 0 when available is below 1) and sets *cells to
// the cells it covers: 2 for an East Asian wide character, 0 for a mark
// that joins the character before it, else 1.
LONG hostCharacterCells(const char* bytes, LONG available, LONG* cells);

// Anchor block and message queue.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
ULONG WinGetLastError(HAB hab);
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, QMSG* pqmsg);
// Safe from any thread; delivered in order by whichever event loop runs.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index); // QWS_ID gives the id
constexpr LONG QWS_ID = -1;
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prclDest);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
BOOL WinQueryPointerPos(HWND hwndDesktop, POINTL* pptl);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// Dialogs and message boxes.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
LONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// The standard file dialog. The host's record, with a full file name as long
// as the longest path; fields the layer does not use are left out.
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_HELPBUTTON = 0x00000008;
constexpr ULONG FDS_PRELOAD_VOLINFO = 0x00000020;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;
constexpr ULONG FDS_ENABLEFILELB = 0x00000800;
constexpr ULONG maxFileDialogName = 4096; // PATH_MAX
struct FILEDLG {
    ULONG cbSize;
    ULONG fl;       // FDS_*
    LONG lReturn;   // DID_OK or DID_CANCEL
    LONG lSRC;      // 0, or the reason the dialog could not run
    PCSZ pszTitle;
    PCSZ pszOKButton;       // null: the dialog's own text
    PFNWP pfnDlgProc;       // null: none of the program's own
    PCSZ pszIDrive;         // initial drive; there are none here
    PCSZ* papszIDriveList;  // null-ended list of other drives
    char szFullFile[maxFileDialogName]; // in: initial name, relative to the current directory; out: the full name
};
// Runs the dialog modally; returns nonzero when it ran, 0 when it could not.
// The answer is in lReturn.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild);

// Painting.
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                     HRGN hrgnUpdate, RECTL* prclUpdate, ULONG rgfsw);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
BOOL GpiErase(HPS hps);
BOOL GpiSetColor(HPS hps, LONG lColor);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
// A space takes colour indices until GpiCreateLogColorTable with LCOL_RESET
// and LCOLF_RGB makes every colour it is given (GpiSetColor, GpiSetBackColor,
// WinFillRect) a 0xRRGGBB value; LCOL_RESET with LCOLF_DEFAULT goes back to
// indices. No other table is kept.
constexpr ULONG LCOL_RESET = 0x0001;
constexpr LONG LCOLF_DEFAULT = 0;
constexpr LONG LCOLF_RGB = 3;
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount, const LONG* alTable);
// The 0xRRGGBB a colour index is drawn in (CLR_BACKGROUND and CLR_NEUTRAL
// follow the desktop's theme); in a space taking RGB, the value itself. Every
// space has the same colour table, so NULLHANDLE asks outside any paint.
constexpr ULONG LCOLOPT_REALIZED = 0x0001;
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
// The layer's own: the shade the back colour is painted in until set again.
// SHADE_CHANGED paints it in a stronger shade of itself, which changed
// characters stand on so that they stand out from the rest of their line.
enum BackShade : LONG { SHADE_PLAIN = 0, SHADE_CHANGED = 1 };
BOOL GpiSetBackShade(HPS hps, LONG lShade);
BOOL GpiMove(HPS hps, const POINTL* pptlPoint);
LONG GpiLine(HPS hps, const POINTL* pptlEndPoint);
// Lines between points 0 and 1, 2 and 3, and so on, each with both ends;
// the current position becomes the last point.
LONG GpiPolyLineDisjoint(HPS hps, LONG lCount, const POINTL* aptlPoints);
LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        LONG lCount, PCSZ pchString, const LONG* alAdx);
LONG GpiCreateLogFont(HPS hps, const char* pName, LONG lLcid, const FATTRS* pfatAttrs);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics);
// Returns the number of fonts not returned; with *pcFonts 0 it returns them all.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, LONG* pcFonts, LONG lMetricsLength,
                   FONTMETRICS* afmMetrics);
HDC GpiQueryDevice(HPS hps);
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray);

// The text cursor.
BOOL WinCreateCursor(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fs, const RECTL* prclClip);
BOOL WinShowCursor(HWND hwnd, BOOL fShow);
BOOL WinDestroyCursor(HWND hwnd);

// Clipboard: CF_TEXT data is a pointer to a NUL-terminated text in a block
// obtained with DosAllocSharedMem; after WinSetClipbrdData it is the layer's.
BOOL WinOpenClipbrd(HAB hab);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
uintptr_t WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo);

// The user profile: one value per application name and key.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, ULONG* pulBufferLength);
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);

// Help manager.
struct HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PCSZ pszTutorialName;
    const void* phtHelpTable; // the help table resource, by id
    ULONG idHelpTable;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PCSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PCSZ pszHelpLibraryName;
};
HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// HM_DISPLAY_HELP's first parameter names a panel; 0 asks for help for help.
constexpr USHORT HM_RESOURCEID = 0;

// Window placement kept in the user profile: the frame's normal size and
// position and whether it is maximised, under an application name and key.
// WinRestoreWindowPos returns FALSE and leaves the window as it is when
// nothing usable is stored.
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;
BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);
BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd);

// The audible alarm.
constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// Files dragged over and dropped on a client window. DM_DRAGOVER asks the
// window whether it takes the files (DOR_DROP) or not; DM_DROP hands them
// over once the drag has ended. The first parameter of both points to a
// DRAGFILES record valid while the message is handled: the files' full
// names as the system's bytes, in the order they were dragged.
enum : ULONG {
    DM_DRAGOVER = 0x032E,
    DM_DROP = 0x032F,
};
constexpr USHORT DOR_NODROP = 0;
constexpr USHORT DOR_DROP = 1;
constexpr USHORT DOR_NEVERDROP = 2;
struct DRAGFILES {
    ULONG cFiles;
    const char* const* papszNames;
};
