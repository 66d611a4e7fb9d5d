// Test-only calls of the window layer. Tests drive the layer through the same
// host calls the program makes; these few calls add what a test needs beyond
// them: a look at a client's pixels and pending update, its text
// cursor and the mouse pointer, controls and menu items found by id, pending
// events run, input simulated through the same path as real input, the
// session's save request, modal boxes answered without blocking and a call
// after each paint. They live in this folder, which the tests and benchmarks
// link and the program never does; the layer reaches them only through the
// calls of testseam.h.
#pragma once

#include "host/host.h"

#include <string>
#include <vector>

// Runs every pending event (posted messages, paints, timers that are due).
void hostTestProcessEvents();

// The pixel a client window holds at host coordinates (its top-left device
// pixel), as 0xRRGGBB: what it drew, with any child painted over it since;
// 0xFFFFFFFF when the window has no pixels (it is hidden) or the point
// lies outside.
uint32_t hostTestPixel(HWND hwnd, LONG x, LONG y);
// All of a client's pixels as 0xRRGGBB values, index y * width + x in host
// coordinates (row 0 at the bottom), in device pixels: at a device pixel
// ratio of 2 twice the window's size each way. FALSE when it has none.
BOOL hostTestGrab(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height);
// Any window as its Qt widget shows it on the screen, laid out like
// hostTestGrab (device pixels, row 0 at the bottom). FALSE when it has no widget.
BOOL hostTestGrabWidget(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height);
// The icon the desktop shows for a frame, at its largest size, laid out
// like hostTestGrab (row 0 at the bottom). FALSE when the frame has none.
BOOL hostTestFrameIcon(HWND frame, std::vector<uint32_t>* pixels, LONG* width, LONG* height);
// The desktop's theme changes: the application palette's backgrounds
// (window, base, button) become window and its texts text, as 0xRRGGBB;
// hostTestResetPalette brings back the palette from before the first change.
void hostTestSetPalette(uint32_t window, uint32_t text);
void hostTestResetPalette();

// The bounding rectangle of the window's invalid area; FALSE when nothing is invalid.
BOOL hostTestInvalidRect(HWND hwnd, RECTL* bounds);

// The text cursor of a window as the layer keeps it, in host coordinates
// (its lower-left corner and size). FALSE when the window has no cursor.
struct HostTestCursor {
    LONG x, y, cx, cy;
    BOOL shown;    // WinShowCursor(TRUE) since it was created
    BOOL flashing; // it blinks (CURSOR_FLASH)
};
BOOL hostTestCursor(HWND hwnd, HostTestCursor* cursor);
// The pointer last given to WinSetPointer (compare with WinQuerySysPointer);
// 0 before any.
HPOINTER hostTestPointer();
// The desktop session asks the application to save its state (as when the
// user logs out), through the signal Qt raises for it.
void hostTestSessionSave();

// The text a window's Qt widget shows, as UTF-8: a frame's or dialog's
// title, a static's text (shortened with an ellipsis where it does not
// fit), an entry field's or spin button's text, a list box's item at index.
// Returns its length in bytes (cut to max - 1 and terminated); -1 when the
// window shows no such text.
LONG hostTestShownText(HWND hwnd, LONG index, char* text, LONG max);

// Whether a control's text fits where it is shown, in the control's own
// font: a static's text as shown (see hostTestShownText) within its box, a
// list box's item at index within the list's view as it is scrolled now.
// FALSE for other windows.
BOOL hostTestShowsWhole(HWND hwnd, LONG index);
// The user clicks the item at index of a list box (scrolled into view first).
void hostTestClickListItem(HWND list, LONG index);

// A window with that id anywhere below root (children, their children...).
HWND hostTestFindControl(HWND root, ULONG id);

// A menu item's attributes (MIA_*) and its text as the menu shows it (Qt's
// '&' mnemonic, the accelerator text after a tab); FALSE when there is none.
BOOL hostTestMenuItem(HWND menu, USHORT id, USHORT* attribute, char* text, LONG max);
// The user chooses a menu item, or opens a submenu.
BOOL hostTestChooseMenuItem(HWND menu, USHORT id);
BOOL hostTestOpenSubmenu(HWND menu, USHORT id);

// A key pressed (and released unless release is false) on the window's
// widget, through Qt's shortcut and key delivery: vk is a VK_* value or 0,
// character the character typed (for a letter with Alt or Ctrl, the
// lowercase letter). The window gets the focus first; 0 means the focus
// widget of the active modal window.
constexpr ULONG HOSTTEST_SHIFT = 1;
constexpr ULONG HOSTTEST_CTRL = 2;
constexpr ULONG HOSTTEST_ALT = 4;
void hostTestKey(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers);
void hostTestKeyPress(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers, bool autoRepeat);
void hostTestKeyRelease(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers);

// Mouse button 1 and moves at host coordinates of a window; the pointer
// moves there. While a window has the capture, moves and the release go to
// it wherever they are, unless a modal window blocks it; a move carries
// whether the button is still held.
void hostTestMouse(HWND hwnd, ULONG msg, LONG x, LONG y); // WM_BUTTON1DOWN, WM_BUTTON1UP, WM_MOUSEMOVE
// The user works a scroll bar: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
// or SB_SLIDERTRACK to position (dragging), SB_SLIDERPOSITION (releasing there).
void hostTestScroll(HWND scrollBar, USHORT command, USHORT position);

// The mouse wheel turned over a window at host coordinates: Qt's angle delta
// (120 per notch; positive away from the user, or to the left), with
// HOSTTEST_* modifiers held.
void hostTestWheel(HWND hwnd, LONG x, LONG y, int deltaX, int deltaY, ULONG modifiers);
// Files dragged over a window and dropped there, by their full names; FALSE
// when the window refused them while they were dragged (nothing is dropped then).
BOOL hostTestDropFiles(HWND hwnd, const std::vector<const char*>& names);
// How many times WinAlarm has sounded since the process began.
ULONG hostTestAlarms();

// Clicks the button of the active modal box or dialog whose text (without
// mnemonic marks) is the one given; FALSE when there is no such button.
BOOL hostTestClickModalButton(const char* text);

// The next WinMessageBox returns this answer at once, without showing; answers queue up.
void hostTestScriptAnswer(ULONG result);
// What the last message box was asked to show.
void hostTestLastMessageBox(char* text, LONG max, ULONG* style, ULONG* idWindow);
// The next WinFileDlg answers at once with this full name, or with Cancel
// for nullptr, without showing; answers queue up.
void hostTestScriptFileDialog(const char* fullName);
// What the last file dialog was asked for: its title, initial name and FDS_* style.
void hostTestLastFileDialog(char* title, LONG titleMax, char* initialName, LONG nameMax, ULONG* style);
// Called once, inside the modal loop of the next dialog or message box, with
// the dialog's handle (0 for a message box).
void hostTestOnModal(void (*hook)(HWND dialog));
// Called after every WM_PAINT a window handled; null stops the calls.
void hostTestOnPaint(void (*hook)(HWND hwnd));
// Called on every public font's record GpiQueryFonts hands out, which it may
// change, so that a test can show the program fonts this display does not
// offer (proportional, symbol, for another resolution); null stops the calls.
void hostTestOnFontListed(void (*hook)(FONTMETRICS* metrics));
// The public fonts are listed anew at the next query, as at the
// application's start: read from the font cache when it holds them.
void hostTestForgetFonts();
// How many times the public fonts were measured since the process began.
LONG hostTestFontMeasures();

// What another program sees on the clipboard as plain text (UTF-8), and
// text another program puts there (UTF-8, plain text alone).
std::string hostTestClipboardText();
void hostTestSetClipboardText(const char* text);

// A control as Qt paints it, as 0xRRGGBB values, index y * width + x with
// row 0 at the top. FALSE when the window has no widget.
BOOL hostTestGrabControl(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height);

// The help window of a help instance as the user sees it.
constexpr ULONG HOSTTEST_HELP_PANEL = 0;
constexpr ULONG HOSTTEST_HELP_INDEX = 1;
constexpr ULONG HOSTTEST_HELP_FOR_HELP = 2;
constexpr ULONG HOSTTEST_HELP_NONE = 3; // no help for the window
struct HostTestHelp {
    BOOL shown;  // the help window is visible
    ULONG page;  // HOSTTEST_HELP_*
    ULONG panel; // the panel asked for, on a panel page
    BOOL found;  // that panel is in the help library
    BOOL modal;  // it takes input before every other window
    std::string title;
    std::string text;               // the page as plain text
    std::vector<std::string> links; // the page's links: "panel:402", "inform:"
};
BOOL hostTestHelp(HWND helpInstance, HostTestHelp* help);
// The user clicks a link of the page; FALSE when the page has no such link.
BOOL hostTestHelpLink(HWND helpInstance, const char* link);
// Back (-1) or Forward (+1); FALSE when the button is disabled.
BOOL hostTestHelpStep(HWND helpInstance, int direction);
// The user types words into the index's search field.
void hostTestHelpSearch(HWND helpInstance, const char* words);
// The user presses Esc in the help window.
void hostTestHelpClose(HWND helpInstance);
// F1 while the menu item is highlighted in its open menu; for a submenu of
// the menu bar, while that menu is open with nothing in it highlighted.
BOOL hostTestMenuItemHelp(HWND menu, USHORT id);
// The layer's help for a box that is no host window (a message box, the
// file dialog), as its Help button asks for it.
void hostTestWindowHelp(HWND owner, ULONG idWindow);

// The window timers (WinStartTimer) on the test's clock: while held, a timer
// ticks only when hostTestTimerTick gives it a tick, never by the real
// clock, so that a test knows how many ticks came; not held (as at the
// start) they tick by the real clock.
void hostTestHoldTimers(BOOL hold);
// The period in milliseconds of the window's running timer of that id; 0
// when no such timer runs.
ULONG hostTestTimerPeriod(HWND hwnd, ULONG idTimer);
// The window's running timer of that id reaches the end of its period now
// and ticks, as it would have then. FALSE, and no tick, when no such timer runs.
BOOL hostTestTimerTick(HWND hwnd, ULONG idTimer);
