// The window layer's own state, shared by its files and seen by nobody above
// the layer: one record per host window (named by its handle), the anchor
// state, and the helpers the layer's files call on one another. Coordinates
// kept here are host coordinates (bottom-left origin) unless a name says Qt.
#pragma once

#include "host/host.h"

#include <QByteArray>
#include <QEvent>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QEventLoop;
class QMenu;
class QObject;
class QTimer;
class QWheelEvent;

namespace host {

constexpr LONG unsetColour = -99; // a presentation parameter colour never set

enum class Kind { Frame, Client, Dialog, Button, Static, Entry, ListBox, ScrollBar, SpinButton, Menu, Help, Object };

struct Cursor {
    bool exists = false;
    bool shown = false;
    bool lit = false; // the blink phase: drawn when shown and lit
    QRect rect;       // in the window's Qt coordinates
    QTimer* blink = nullptr;
};

struct MenuItem {
    USHORT id;
    USHORT style;
    USHORT attribute;
    QAction* action;                // the item itself, or the submenu's action in its parent
    QMenu* submenu;                 // set for MIS_SUBMENU items
    std::vector<MenuItem> children; // the submenu's items
};

struct Window {
    HWND handle = 0;
    Kind kind = Kind::Object;
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    ULONG classStyle = 0;          // CS_* of a registered class
    PFNWP proc = nullptr;          // replaceable by WinSubclassWindow
    std::string text;              // window text as the program's bytes
    LONG x = 0, y = 0, cx = 0, cy = 0; // placement within the parent
    QPointer<QWidget> widget;

    // Client windows: what the program painted, and what must be painted.
    QImage backing;
    QRegion invalid; // Qt coordinates of the window
    bool paintQueued = false;
    HPS painting = 0; // the presentation space whose painter is open on the backing image
    QPoint wheelRest; // wheel rotation not yet a whole line, in lines times angle delta
    Cursor cursor;
    std::map<ULONG, QTimer*> timers;

    // Presentation parameters.
    LONG foreground = unsetColour;
    LONG background = unsetColour;

    // Frames.
    HWND client = 0;
    HWND menu = 0;
    ULONG accelTable = 0; // resource id, 0 for none
    bool hasAccelTable = false;
    HWND helpInstance = 0;

    // Menus.
    std::vector<MenuItem> items;

    // Dialogs.
    ULONG result = 0;
    bool dismissed = false;
    QEventLoop* loop = nullptr;

    // List boxes keep their items as the program's bytes.
    std::vector<std::string> listItems;

    // Scroll bars: the position and range the owner set; user actions never move them.
    LONG scrollPos = 0;
    SHORT scrollFirst = 0, scrollLast = 0;
};

// A font as text cells: its metrics in whole pixels and the glyph of every
// lone byte's cell, looked up once per font rather than at every string.
struct CellFont {
    QFont font;
    QRawFont raw;          // the font's own face, without fallbacks
    int cellWidth = 0;     // the advance of 'x'
    int ascent = 0;
    int height = 0;
    int maxWidth = 0;
    quint32 byteGlyph[256] = {}; // glyph of a byte's code page 850 character; 0 when the face lacks it
};

// A presentation space draws into one client window's backing image. Its
// painter opens at the first line or string and stays open until the space
// ends, or until the layer must change the image itself (closePainter).
struct PresentationSpace {
    HWND hwnd = 0;
    QRect clip;                         // Qt coordinates: the update rectangle, or the whole window
    QRect drawn;                        // what was drawn, to show on the screen at the end
    QPainter painter;
    QRect painterClip;                  // the clip set on the open painter
    LONG penColour = unsetColour;       // the colour of the open painter's pen
    const CellFont* cells = nullptr;    // the selected font as cells, found at the first string
    LONG colour = CLR_NEUTRAL;
    LONG backColour = CLR_BACKGROUND;
    POINTL position{0, 0};              // the current position of GpiMove and GpiLine
    std::map<LONG, QFont> fonts;        // logical fonts by lcid
    LONG charSet = LCID_DEFAULT;
};

struct State {
    int argc = 1;
    char* argv[2] = {nullptr, nullptr};
    QObject* queue = nullptr; // receives every posted message, so order holds across windows
    std::map<HWND, std::unique_ptr<Window>> windows;
    HWND nextHandle = 16; // handles are never reused, so a late post to a dead window is dropped
    ULONG lastError = 0;
    bool quitPosted = false;
    QEventLoop* mainLoop = nullptr;
    const ResourceTables* resources = nullptr;
};

State& state();

// Layer error numbers for WinGetLastError.
constexpr ULONG PMERR_INVALID_HWND = 0x1001;
constexpr ULONG PMERR_INVALID_PARAMETER = 0x1002;
constexpr ULONG PMERR_FONT_NOT_FOUND = 0x2001;
constexpr ULONG PMERR_INVALID_HPS = 0x2002;
constexpr ULONG PMERR_RESOURCE_NOT_FOUND = 0x3001;
constexpr ULONG PMERR_NO_APPLICATION = 0x3002;
constexpr ULONG PMERR_CLIPBOARD_NOT_OPEN = 0x3003;
constexpr ULONG PMERR_INVALID_CLASS = 0x3004;

// Records a failure and returns 0, so a failing call reads `return fail(...)`.
uintptr_t fail(ULONG error);

// windows.cpp
Window* find(HWND hwnd);
Window* fromWidget(const QWidget* widget); // the host window a Qt widget belongs to, within its top-level
Window* newWindow(Kind kind, HWND parent, HWND owner, ULONG id, ULONG style, PFNWP proc);
void attachWidget(Window* w, QWidget* widget);
void placeWidget(Window* w);        // puts the widget at the host placement within its parent
void placeChildren(Window* parent); // after a parent's height changed
std::vector<Window*> children(HWND parent);
LONG copyText(const std::string& text, LONG max, char* buffer); // never overruns; returns length copied
Window* newClientWindow(PCSZ className, HWND parent, HWND owner, ULONG id, ULONG style, QWidget* qtParent);

// codepage.cpp
QString fromBytes(const char* text, int length = -1); // the program's bytes as a Qt string
std::string toBytes(const QString& text);
// The character shown in the cell of bytes[0] (one cell per byte), and how
// many bytes it takes: a valid UTF-8 sequence, else one code page 850 byte.
int cellCharacter(const unsigned char* bytes, int available, char16_t* character);

// resources.cpp
const MenuResource* findMenu(ULONG id);
const AccelTableResource* findAccelTable(ULONG id);
const DialogResource* findDialog(ULONG id);
QIcon programIcon();

// hostwidget.cpp: the one place where Qt events become messages.
bool translateEvent(Window* w, QWidget* widget, QEvent* event);
QWidget* newHostWidget(Window* w, QWidget* parent);
void installEventForwarding(QWidget* widget);
void installFilters(); // once per application: forwarding and accelerators
extern const QEvent::Type paintRequestEvent; // posted to a widget when its window needs WM_PAINT
bool keyParameters(const QKeyEvent* key, MPARAM* mp1, MPARAM* mp2);
int qtKeyOf(USHORT vk);

// wheel.cpp, drop.cpp: the wheel and dropped files on a client window.
bool wheelEvent(Window* w, QWheelEvent* wheel);
bool dragEvent(Window* w, QEvent* event); // drag enter, move and drop
// alarm.cpp: how many times WinAlarm sounded, for tests.
extern ULONG alarmCount;

// frame.cpp
const AccelResource* acceleratorFor(const Window* frame, MPARAM mp1, MPARAM mp2);
bool applyAccelerator(Window* frame, MPARAM mp1, MPARAM mp2); // true when the key was taken
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, USHORT id, bool deep);

// paint.cpp
void resizeBacking(Window* w, const QSize& size, bool redrawAll);
void paintPending(Window* w); // sends WM_PAINT when something is invalid
void drawToScreen(Window* w, QWidget* widget, const QRect& qtRect);
QColor colourOf(LONG index);
QRect toQt(const Window* w, const RECTL& r);
RECTL toHost(const Window* w, const QRect& r);
void releaseWindowPS(HWND hwnd);
PresentationSpace* findPS(HPS hps);
void closePainter(Window* w); // before the layer moves or replaces the backing image

// fonts.cpp
QFont selectedFont(const PresentationSpace* ps); // the font of the space's character set
const CellFont& selectedCells(PresentationSpace* ps);

// textcells.cpp
const CellFont& cellFont(const QFont& font);
// Draws one glyph per cell from x on the baseline, cells advancing by the
// font's cell width or by increments; the painter's pen and clip are set.
void drawCells(QPainter& painter, const CellFont& font, const char* bytes, int length, int x, int baseline,
               const LONG* increments);
QFont fontFromPresParam(const char* text, ULONG length);

// controls.cpp
QWidget* newControl(Window* w, const char* className, QWidget* parent);
bool controlEvent(Window* w, QWidget* widget, QEvent* event); // true when the event was used up
void notifyOwner(Window* w, USHORT code);
void applyPresParams(Window* w);
void showText(Window* w);              // puts w->text on the widget
std::string currentText(Window* w);    // the text as the user left it

// cursor.cpp
void drawCursor(Window* w, QPainter& painter);
void dropCursor(Window* w);

// pointers.cpp
HPOINTER pointerSet(); // the pointer last given to WinSetPointer, 0 before any
QWidget* captureWidget(); // the widget of WinSetCapture's window, null when none

// timers.cpp
void dropTimers(Window* w);

// help.cpp
void helpCommand(HWND frame, USHORT command);

// testhooks.cpp: modal answers for tests
bool takeScriptedAnswer(ULONG* result);
void recordMessageBox(PCSZ text, ULONG style, ULONG idWindow);
void runModalHook(HWND dialog);
// Records what a file dialog was asked to show; true when a test scripted
// its answer (an empty name for Cancel).
bool takeScriptedFileName(const FILEDLG* request, std::string* name);

} // namespace host
