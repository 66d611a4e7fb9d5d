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
#include <QPointF>
#include <QPointer>
#include <QRawFont>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class QAction;
class QEventLoop;
class QMenu;
class QObject;
class QPaintEvent;
class QTimer;
class QWheelEvent;

namespace host {

constexpr LONG unsetColour = -99; // a presentation parameter colour never set
constexpr int pixelBytes = 4;      // a client's pixels are 32-bit (RGB32 or premultiplied ARGB32)

enum class Kind { Frame, Client, Dialog, Button, Static, Entry, ListBox, ScrollBar, SpinButton, Menu, Help, Object };

struct Cursor {
    bool exists = false;
    bool shown = false;
    bool lit = false; // the blink phase: drawn when shown and lit
    bool inverted = false; // its rectangle is inverted in the window's pixels now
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
    // The pixels are the client's part of its top-level window's backing
    // store while it is open (storeView), or an image of the window's own
    // where there is no store to draw into (backing.cpp).
    QImage backing;  // in device pixels, at the device pixel ratio of the window's screen
    QSize area;      // the window's size in the layer's device-independent pixels
    QRegion invalid; // Qt coordinates of the window
    bool paintQueued = false;
    bool storeView = false;  // backing shows the top-level's backing store, not an image of its own
    int pixelsOpen = 0;      // openPixels calls not yet closed
    bool storeBegun = false; // the layer began a paint on the store for them
    const QRegion* qtPaint = nullptr; // while Qt paints the window into the store: the region it flushes
    int drawingSpaces = 0;   // spaces drawing now; the cursor is off the pixels meanwhile
    HPS painting = 0; // the presentation space whose painter is open on the pixels
    QPoint wheelRest; // wheel rotation not yet a whole line, in lines times angle delta
    Cursor cursor;
    std::map<ULONG, QTimer*> timers;

    // Presentation parameters.
    LONG foreground = unsetColour;
    LONG background = unsetColour;
    bool foregroundRgb = false; // foreground is 0xRRGGBB, not a colour index
    bool backgroundRgb = false;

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
    USHORT scrollFirst = 0, scrollLast = 0;
};

// One glyph of a shaped character: its face (an index into CellFont::faces)
// and its place relative to the left edge of the character's cells on the baseline.
struct CellGlyph {
    int face;
    quint32 glyph;
    QPointF offset;
};

// A glyph of a font's own face drawn over a background, in one pen colour,
// at one device pixel ratio: the key of a tile.
struct CellTileKey {
    quint32 glyph;
    QRgb pen, background;
    int ratio;
    bool operator==(const CellTileKey&) const = default;
};

struct CellTileHash {
    size_t operator()(const CellTileKey& k) const
    {
        return std::hash<quint64>()((quint64(k.glyph) << 32 | k.pen) * 31 + (quint64(k.background) << 8 | k.ratio));
    }
};

// The device pixels of one cell's column as Qt draws the glyph in its cell
// over the background: the cell's rows and any it inks above or below them;
// made once the glyph has been drawn so twice.
struct CellTile {
    bool made = false; // false: drawn once so far, no pixels yet
    bool fits = false; // no ink lies beside the column, so the column can be copied
    int above = 0;     // device rows of pixels above the cell's top
    QImage pixels;
    // The pixels as a copy reads them, looked up once rather than for every cell.
    const QRgb* first = nullptr;
    qsizetype stride = 0; // pixels from one row to the next
    int rows = 0;
};

// A font as text cells: its metrics in whole pixels, the glyph of every lone
// byte's cell, the characters shaped so far and the tiles of glyphs drawn
// over a background, looked up once per font rather than at every string.
struct CellFont {
    QFont font;
    std::vector<QRawFont> faces; // the font's own face first, then fallback faces shaping found
    int cellWidth = 0;           // the advance of 'x'
    int ascent = 0;
    int height = 0;              // ascent and descent as the font reports them, in whole pixels
    qreal exactDescent = 0;      // the descent before it was rounded
    int maxWidth = 0;
    quint32 byteGlyph[256] = {}; // glyph of a lone byte's character; 0 when the own face lacks it
    std::unordered_map<QString, std::vector<CellGlyph>> clusters; // characters with their marks, shaped
    std::unordered_map<CellTileKey, CellTile, CellTileHash> tiles;
};

// A presentation space draws into one client window's pixels. Its
// painter opens at the first line or string and stays open until the space
// ends, or until the layer must change the image itself (closePainter).
struct PresentationSpace {
    HWND hwnd = 0;
    bool open = false;                  // the window's pixels are open for it (its first drawing on)
    QRect clip;                         // Qt coordinates: the update rectangle, or the whole window
    QRect drawn;                        // what was drawn, to show on the screen at the end
    QPainter painter;
    QRect painterClip;                  // the clip set on the open painter
    QRgb pen = 0;                       // the colour of the open painter's pen
    bool penSet = false;                // false until the open painter has one
    CellFont* cells = nullptr;          // the selected font as cells, found at the first string
    LONG colour = CLR_NEUTRAL;
    LONG backColour = CLR_BACKGROUND;
    bool rgb = false;                   // colours are 0xRRGGBB values, not indices (LCOLF_RGB)
    LONG backShade = SHADE_PLAIN;
    POINTL position{0, 0};              // the current position of GpiMove and GpiLine
    std::map<LONG, QFont> fonts;        // logical fonts by lcid
    LONG charSet = LCID_DEFAULT;
};

// A registered window class.
struct WindowClass {
    PFNWP proc;
    ULONG style;
};

constexpr int nominalSizes[] = {10, 11, 12, 13, 14, 16, 18, 20, 24}; // of every public font, in points
// Which families are public fonts is decided by listPublicFonts; a font cache
// made under other rules is listed anew. Raise it with every change there.
constexpr int familyFilterVersion = 2;

// One public font: a fixed-pitch family at one nominal size, with its
// metrics at the resolution they were last measured at.
struct PublicFont {
    QString family;
    int points;
    FONTMETRICS metrics;
};

// Everything the layer keeps between calls. WinTerminate ends it, and the
// next WinInitialize starts from a fresh record.
struct State {
    int argc = 1;
    char programName[4] = "duv";
    char* argv[2] = {programName, nullptr};
    QObject* queue = nullptr; // receives every posted message, so order holds across windows
    std::map<HWND, std::unique_ptr<Window>> windows;
    HWND nextHandle = 16; // handles are never reused, so a late post to a dead window is dropped
    ULONG lastError = 0;
    bool quitPosted = false;
    QEventLoop* mainLoop = nullptr;
    const ResourceTables* resources = nullptr;
    std::map<std::string, WindowClass> classes;
    std::vector<QString> startMessages; // what Qt said while the application was being made

    // Painting and fonts.
    std::map<HPS, PresentationSpace> spaces;
    HPS nextPS = 0x100;                     // the next presentation space handle; none is reused
    std::vector<PublicFont> publicFonts;    // listed or read from the cache once, at the first query
    bool publicFontsListed = false;
    std::pair<int, int> fontsMeasuredAt;    // the resolution of their metrics
    std::vector<std::unique_ptr<CellFont>> cellFonts; // every font drawn with, measured once

    // Input.
    QKeyEvent* currentKey = nullptr; // the key event an entry field is handling
    bool passingToQt = false;        // that event is on its way to Qt's editor
    bool waiting = false;            // the wait pointer overrides the cursor
    QPointer<QWidget> captured;      // the widget holding the mouse capture

    // Clipboard: the text handed out while it is open.
    bool clipboardOpen = false;
    std::string heldText;
};

State& state();
// queue.cpp: sends WM_SAVEAPPLICATION to every main window's client, as the
// desktop session asks before it ends.
void saveApplications();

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
// The character at bytes[0] and how many bytes it takes: a valid UTF-8
// sequence, else one byte read as Windows-1252 (control bytes as glyphs).
int readCharacter(const unsigned char* bytes, int available, char32_t* character);

// cellwidths.cpp: the display cells a character takes, 0, 1 or 2.
int cellsOf(char32_t character);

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
void installApplicationStyle(); // appstyle.cpp: once per application, before any widget
extern const QEvent::Type paintRequestEvent; // posted to a widget when its window needs WM_PAINT
bool keyParameters(const QKeyEvent* key, MPARAM* mp1, MPARAM* mp2);
int qtKeyOf(USHORT vk);

// wheel.cpp, drop.cpp: the wheel and dropped files on a client window.
bool wheelEvent(Window* w, QWheelEvent* wheel);
MRESULT defaultWheel(HWND hwnd, MPARAM mp2); // WM_WHEEL as scroll bar line steps
bool dragEvent(Window* w, QEvent* event); // drag enter, move and drop

// frame.cpp
QString mnemonicText(const char* text); // a menu or control text with '~' as Qt's mnemonic
const AccelResource* acceleratorFor(const Window* frame, MPARAM mp1, MPARAM mp2);
bool applyAccelerator(Window* frame, MPARAM mp1, MPARAM mp2); // true when the key was taken
const MenuItem* findMenuItem(const std::vector<MenuItem>& items, USHORT id, bool deep);

// backing.cpp: where a client's pixels live. Between openPixels and
// closePixels w->backing may be read and written; false when the window has
// nothing to draw into.
bool openPixels(Window* w);
void closePixels(Window* w);
// With the pixels open: points w->backing at what the window draws into
// now, its part of the open store, else its own image.
void attachPixels(Window* w);
void resizeBacking(Window* w, const QSize& size); // painted anew at the new size
void followScreenRatio(Window* w, QWidget* widget); // repaints all at a new device pixel ratio
void paintClient(Window* w, QWidget* widget, const QPaintEvent* event);

// paint.cpp
// A device-independent edge on the image's device pixels. A device pixel
// belongs to the side its centre lies on, as it does where Qt draws.
int deviceEdge(int edge, qreal ratio);
QRect toDevice(const Window* w, const QRect& r);      // a rectangle of the image's device pixels
void paintPending(Window* w); // sends WM_PAINT when something is invalid
void schedulePaint(Window* w); // WM_PAINT for what is invalid once the queue gets round to it
QColor colourOf(LONG index);
QColor presColour(LONG value, bool rgb); // a colour presentation parameter's colour
// The palette's text colour when it is legible on background (a contrast
// ratio of at least 4.5), else black or white, whichever contrasts more.
QColor legibleOn(const QColor& background);
// The stronger shade of a line's painted background that its changed
// characters are drawn on.
QColor changedShade(const QColor& background);
QRect toQt(const Window* w, const RECTL& r);
RECTL toHost(const Window* w, const QRect& r);
void releaseWindowPS(HWND hwnd);
PresentationSpace* findPS(HPS hps);
void closePainter(Window* w); // before the layer moves or replaces the pixels

// lines.cpp: lines joining pairs of points (the layer's Qt coordinates),
// written into the image's pixels at its device pixel ratio, within clip
// (device pixels); both end pixels belong to a line.
void drawLines(QImage& image, const QRect& clip, const QPoint* ends, int lines, QRgb colour);

// fonts.cpp
QFont selectedFont(const PresentationSpace* ps); // the font of the space's character set
CellFont& selectedCells(PresentationSpace* ps);

// textcells.cpp
CellFont& cellFont(const QFont& font);
// The pixels below the baseline a row of the font needs at a device pixel
// ratio to show every glyph whole.
int rowDescent(const CellFont& font, qreal ratio);
// What a string may change: the painter's clip in the layer's pixels, and
// the colour of its background when the string is opaque. An opaque
// string's rectangle is filled by fill, which drawCells calls for what its
// glyph tiles do not cover: a row of text would otherwise be written twice.
struct CellClip {
    QRect area;
    const QColor* background;               // null for a string drawn over what is there
    QRect unfilled;                         // the part of the string's rectangle not yet filled
    std::function<void(const QRect&)> fill; // fills part of unfilled with the background
};
// Draws one glyph per cell from x on the baseline, cells advancing by the
// font's cell width or by increments; the painter (on a client's backing
// image) has its pen and clip set. Only glyphs that may reach into the clip
// are drawn.
void drawCells(QPainter& painter, CellFont& font, const char* bytes, int length, int x, int baseline,
               const LONG* increments, const CellClip& clip);
QFont fontFromPresParam(const char* text, ULONG length);

// fontcache.cpp: the public fonts kept between runs, under the font setup
// they were measured in.
QByteArray fontSetupKey(std::pair<int, int> resolution);
bool readFontCache(const QByteArray& key, std::vector<PublicFont>& fonts); // false: no record for key
void writeFontCache(const QByteArray& key, const std::vector<PublicFont>& fonts);

// controls.cpp
QWidget* newControl(Window* w, const char* className, QWidget* parent);
bool controlEvent(Window* w, QWidget* widget, QEvent* event); // true when the event was used up
void notifyOwner(Window* w, USHORT code);
void applyPresParams(Window* w);
void showText(Window* w);              // puts w->text on the widget
std::string currentText(Window* w);    // the text as the user left it

// cursor.cpp: the cursor is inverted in the window's pixels, and taken off
// them while a space draws or the pixels move (the pixels must be open).
void hideCursor(Window* w);
void showCursor(Window* w);
void dropCursor(Window* w);

// pointers.cpp
QWidget* captureWidget(); // the widget of WinSetCapture's window, null when none
// Ends the capture and sends its window the button release it waited for.
void loseCapture();

// timers.cpp
void dropTimers(Window* w);

// help.cpp
void helpCommand(HWND frame, USHORT command);
// The extended help the help table gives for a window id, for boxes that are
// no host window (message boxes, the file dialog); owner finds the instance.
void showWindowHelp(HWND owner, ULONG idWindow);
extern const char messageBoxHelpId[]; // property of a message box or file dialog: its window id

} // namespace host
