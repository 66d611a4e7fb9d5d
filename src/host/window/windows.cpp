// Window records and handles: class registration, creation and destruction of
// windows, their relations, placement, text, presentation parameters and focus,
// and the default window procedure. A handle is a number naming a record of
// the layer; each record holds the Qt widget that shows the window.
#include "host/window/layer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Registered classes live in the layer's shared state, keyed by class name. WinRegisterClass fills
// this table and newClientWindow reads it.
std::map<std::string, WindowClass>& classes()
{
    return state().classes;
}

// Without a primary screen the height counts as 0, so callers need no null check of their own.
int screenHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// The height host placements are measured up from: the parent's, or the screen's.
int parentHeight(const Window* w)
{
    // A record whose widget has not been attached has nothing to measure against and yields 0.
    if (!w->widget)
        return 0;
    if (QWidget* parent = w->widget->parentWidget())
        return parent->height();
    return screenHeight();
}

// Destroys a window and everything below it. The order matters: the window's procedure runs first,
// while the record, widget and children still exist, then the children go the same way, and only
// then are the resources of this record released.
void destroyRecord(HWND hwnd)
{
    if (!find(hwnd))
        return;
    // The window hears of its end before its children do.
    WinSendMsg(hwnd, WM_DESTROY, 0, 0);
    // The loop walks a copied list, because each recursive call erases entries from the window
    // table that children() reads.
    for (Window* child : children(hwnd))
        destroyRecord(child->handle);
    // Looked up again, because WM_DESTROY ran program code for this window and its children, and
    // that code may have destroyed this window already. The earlier check says nothing about now.
    Window* w = find(hwnd);
    if (!w)
        return;
    dropTimers(w);
    dropCursor(w);
    releaseWindowPS(hwnd);
    // A window with a loop that was not dismissed yet ends with result 0. One dismissed earlier
    // keeps the result it was given.
    if (w->loop && !w->dismissed) {
        w->dismissed = true;
        w->result = 0;
    }
    if (w->widget) {
        w->widget->hide();
        // An invalid QVariant removes the property. The widget lives on until deleteLater takes
        // effect, and in that time fromWidget must not find a dead handle on it; it goes on to the
        // parent widget instead.
        w->widget->setProperty("hostHandle", QVariant());
        // Deletion is deferred, since this can run from inside one of the widget's own event
        // handlers, to which control still has to return.
        w->widget->deleteLater();
    }
    // Erased last: the table owns the record, so w dangles from here on.
    state().windows.erase(hwnd);
}

} // namespace

// Notes the error and returns 0, so a caller can report and leave in one statement: cast to BOOL
// it is FALSE, as a handle it is no window, as a LONG it is 0.
uintptr_t fail(ULONG error)
{
    state().lastError = error;
    return 0;
}

// Unknown and already destroyed handles give null, without an error being set. The pointer stays
// owned by the table and is good only until the record is erased, so look it up again after
// sending messages that may destroy windows.
Window* find(HWND hwnd)
{
    auto& windows = state().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// Finds the host window a Qt widget belongs to by walking up to the nearest widget that carries a
// handle. An inner widget of a control thus resolves to the control itself. Null comes back when
// nothing on the way is marked or the handle has no record any more.
Window* fromWidget(const QWidget* widget)
{
    // Up to the widget's own top-level window: a message box parented to a
    // frame is not part of that frame.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        // The property is set by attachWidget and taken away by destroyRecord; a widget without it
        // reads as an invalid QVariant.
        QVariant handle = widget->property("hostHandle");
        if (handle.isValid())
            return find(HWND(handle.toULongLong()));
    }
    return nullptr;
}

// Makes the record and enters it in the table under the next handle number. It has no widget yet;
// the caller must see that one is attached. The parent and owner are stored as given, so checking
// them is up to the caller. The returned pointer does not own the record.
Window* newWindow(Kind kind, HWND parent, HWND owner, ULONG id, ULONG style, PFNWP proc)
{
    auto record = std::make_unique<Window>();
    Window* w = record.get();
    w->handle = state().nextHandle++;
    w->kind = kind;
    w->parent = parent;
    w->owner = owner;
    w->id = id;
    w->style = style;
    w->proc = proc;
    state().windows.emplace(w->handle, std::move(record));
    return w;
}

// Links both ways: the record leads to the widget, and the widget's property leads back to the
// record through fromWidget. The handle is stored as a qulonglong because fromWidget reads it as
// one.
void attachWidget(Window* w, QWidget* widget)
{
    w->widget = widget;
    widget->setProperty("hostHandle", QVariant::fromValue<qulonglong>(w->handle));
}

// Turns the recorded placement, whose y counts up from the parent's bottom edge, into Qt's, which
// counts down from the top. With a parent 400 high, y = 10 and cy = 100 put the widget's top at
// 400 - 10 - 100 = 290. WinQueryWindowPos does the reverse.
void placeWidget(Window* w)
{
    if (!w->widget)
        return;
    // Negative sizes count as 0 here, while the record keeps the values it was given.
    int cx = std::max<LONG>(w->cx, 0);
    int cy = std::max<LONG>(w->cy, 0);
    w->widget->setGeometry(w->x, parentHeight(w) - w->y - cy, cx, cy);
}

// Places the children anew after the parent's height changed, since their Qt tops depend on it. A
// child with y = 10 and cy = 20 moves from top 170 to 220 when the parent grows from 200 to 250.
// Menus and clients are left out.
void placeChildren(Window* parent)
{
    for (Window* child : children(parent->handle))
        if (child->kind != Kind::Menu && child->kind != Kind::Client)
            placeWidget(child);
}

// Collects direct children only, by going through the whole table. They come in the table's order,
// on which QW_TOP, QW_NEXT and WinWindowFromID rely. The list is a copy, but its pointers belong
// to the table.
std::vector<Window*> children(HWND parent)
{
    std::vector<Window*> found;
    for (auto& [handle, w] : state().windows)
        if (w->parent == parent)
            found.push_back(w.get());
    return found;
}

// Copies as much as fits and returns the length without the terminator, which max includes:
// "Window" with max 5 becomes "Wind" and returns 4. With no buffer or no room nothing is written
// and 0 is returned.
LONG copyText(const std::string& text, LONG max, char* buffer)
{
    if (!buffer || max <= 0)
        return 0;
    LONG length = std::min<LONG>(LONG(text.size()), max - 1);
    std::memcpy(buffer, text.data(), size_t(length));
    buffer[length] = '\0';
    return length;
}

} // namespace host

using namespace host;

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData)
{
    if (!pszClassName || !pfnWndProc)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    // A second registration under the same name replaces the first. Windows that exist already
    // keep the procedure and style copied into their records at creation.
    classes()[pszClassName] = WindowClass{pfnWndProc, flStyle};
    return TRUE;
}

namespace host {

// Creates a window of a registered class: a host widget the program paints.
Window* newClientWindow(PCSZ className, HWND parent, HWND owner, ULONG id, ULONG style, QWidget* qtParent)
{
    // The class is looked up before a record is made, so an unknown name leaves nothing to undo.
    auto it = classes().find(className ? className : "");
    if (it == classes().end()) {
        fail(PMERR_INVALID_CLASS);
        return nullptr;
    }
    Window* w = newWindow(Kind::Client, parent, owner, id, style, it->second.proc);
    w->classStyle = it->second.style;
    attachWidget(w, newHostWidget(w, qtParent));
    return w;
}

} // namespace host

// Builds a window in a fixed order: check the parent, make record and widget, fill in text and
// placement, let a client's procedure handle WM_CREATE, then place, size, enable and show. Showing
// comes last, so the window first appears finished and in its place.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams)
{
    // Qt cannot construct widgets before the application object exists.
    if (!qApp)
        return fail(PMERR_NO_APPLICATION);
    bool topLevel = hwndParent == HWND_DESKTOP || hwndParent == 0;
    Window* parent = topLevel ? nullptr : find(hwndParent);
    // HWND_OBJECT is accepted as a parent although it has no record; such a window gets no Qt
    // parent, just like a top-level one.
    if (!topLevel && hwndParent != HWND_OBJECT && !parent)
        return fail(PMERR_INVALID_HWND);
    QWidget* qtParent = parent ? parent->widget.data() : nullptr;
    Window* w = nullptr;
    // A leading '#' selects a built-in control made by newControl; other names are looked up among
    // the registered classes.
    if (pszClass && pszClass[0] == '#') {
        w = newWindow(Kind::Object, hwndParent, hwndOwner, id, flStyle, nullptr);
        QWidget* control = newControl(w, pszClass, qtParent);
        if (!control) {
            // No control came of this record, so it is simply taken out of the table, without the
            // WM_DESTROY that destroyRecord would send.
            state().windows.erase(w->handle);
            return fail(PMERR_INVALID_CLASS);
        }
    } else {
        w = newClientWindow(pszClass, hwndParent, hwndOwner, id, flStyle, qtParent);
        if (!w)
            return 0;
    }
    // Recorded before WM_CREATE, so that a WinSetWindowPos the procedure makes while handling it
    // is not overwritten and takes part in the placement below. The widget itself is not placed
    // until then.
    w->text = pszName ? pszName : "";
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    if (w->kind == Kind::Client) {
        // A nonzero reply means the program refuses the window. It is then destroyed in the usual
        // way, WM_DESTROY included, and the caller gets 0.
        if (WinSendMsg(w->handle, WM_CREATE, MPFROMP(pCtlData), 0)) {
            WinDestroyWindow(w->handle);
            return 0;
        }
    } else {
        WinSetWindowText(w->handle, w->text.c_str());
    }
    placeWidget(w);
    // The backing takes the widget's actual size after placement, which may differ from the cx and
    // cy asked for: negative values, for one, became 0.
    if (w->kind == Kind::Client)
        resizeBacking(w, w->widget->size());
    if (flStyle & WS_DISABLED)
        w->widget->setEnabled(false);
    if (flStyle & WS_VISIBLE)
        w->widget->show();
    return w->handle;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    if (!find(hwnd))
        return BOOL(fail(PMERR_INVALID_HWND));
    destroyRecord(hwnd);
    return TRUE;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE:
        // By default, closing a window asks the program to quit. A program that wants to stay must
        // handle WM_CLOSE itself.
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    case WM_PAINT: {
        // Nothing painted: the invalid area counts as painted all the same.
        RECTL rect;
        WinEndPaint(WinBeginPaint(hwnd, 0, &rect));
        return 0;
    }
    case WM_WHEEL:
        return defaultWheel(hwnd, mp2);
    case WM_SYSCOMMAND: {
        // A client hands system commands to its frame.
        Window* w = find(hwnd);
        // Only clients pass the command on. A frame that ends up here stops at the 0 below, so the
        // message cannot circle between the two.
        if (w && w->kind == Kind::Client) {
            Window* frame = find(w->parent);
            if (frame && frame->kind == Kind::Frame)
                return WinSendMsg(frame->handle, msg, mp1, mp2);
        }
        return 0;
    }
    default:
        // Also the reply to WM_CREATE, where 0 lets WinCreateWindow go on.
        return 0;
    }
}

// Searches direct children, not deeper ones. With duplicate ids the first in the table's order
// wins, and a miss returns 0 without setting an error.
HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    for (Window* child : children(hwndParent))
        if (child->id == id)
            return child->handle;
    return 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    Window* w = find(hwnd);
    if (!w)
        return fail(PMERR_INVALID_HWND);
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    case QW_TOP: {
        // Children stack in the order they were made, the first on top, as
        // a dialog's items do in their template's order.
        const std::vector<Window*> below = children(hwnd);
        return below.empty() ? NULLHANDLE : below.front()->handle;
    }
    case QW_NEXT: {
        const std::vector<Window*> siblings = children(w->parent);
        auto it = std::find(siblings.begin(), siblings.end(), w);
        // The first test keeps ++it from stepping beyond the end; the second catches w being the
        // last sibling, which has no next one.
        return it == siblings.end() || ++it == siblings.end() ? NULLHANDLE : (*it)->handle;
    }
    default:
        return fail(PMERR_INVALID_PARAMETER);
    }
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    Window* w = find(hwnd);
    // A bad handle is reported in preference to a bad index. The id is cut to its low 16 bits on
    // return.
    if (!w || index != QWS_ID)
        return USHORT(fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND));
    return USHORT(w->id);
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    Window* w = find(hwnd);
    if (!w)
        return BOOL(fail(PMERR_INVALID_HWND));
    w->text = pszText ? pszText : "";
    showText(w);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer)
{
    Window* w = find(hwnd);
    if (!w) {
        // The buffer is emptied even on failure, so a caller that ignores the result reads an
        // empty string and not leftovers.
        if (pchBuffer && cchBufferMax > 0)
            pchBuffer[0] = '\0';
        return LONG(fail(PMERR_INVALID_HWND));
    }
    return copyText(currentText(w), cchBufferMax, pchBuffer);
}

// Each flag switches on one step, and values whose flag is missing are ignored. The steps run in
// the order written, so of two contrary flags the later wins: hide over show, restore over
// maximise.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    if (fl & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    if (fl & SWP_SIZE) {
        w->cx = cx;
        w->cy = cy;
        // A dialog is built at a fixed size; a new size is its new fixed one,
        // and its controls keep their places from its bottom-left corner at
        // once, though a hidden dialog hears of its resize only when shown.
        if (w->kind == Kind::Dialog) {
            // The fixed size must be set before placeWidget runs, because Qt holds setGeometry to
            // the widget's size limits and would keep the old size. It also gives the dialog the
            // new height from which placeChildren measures.
            w->widget->setFixedSize(std::max<LONG>(cx, 0), std::max<LONG>(cy, 0));
            placeChildren(w);
        }
    }
    // Placement uses all four recorded values, so a move alone keeps the recorded size. A size
    // change alone also needs it, since the Qt top depends on cy.
    if (fl & (SWP_MOVE | SWP_SIZE))
        placeWidget(w);
    if (fl & SWP_ZORDER) {
        if (hwndInsertBehind == HWND_BOTTOM)
            w->widget->lower();
        else if (hwndInsertBehind == HWND_TOP)
            w->widget->raise();
    }
    if (fl & SWP_SHOW)
        w->widget->show();
    if (fl & SWP_HIDE)
        w->widget->hide();
    if (fl & SWP_ACTIVATE)
        w->widget->activateWindow();
    if (fl & SWP_MAXIMIZE)
        w->widget->setWindowState(w->widget->windowState() | Qt::WindowMaximized);
    if (fl & SWP_RESTORE)
        w->widget->setWindowState(w->widget->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    return TRUE;
}

// Reports the widget's actual geometry and not the record, so changes made by the user or by Qt
// show up. The y is turned back to count from the bottom: top 290 and height 100 in a parent 400
// high give 400 - 390 = 10.
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp)
{
    Window* w = find(hwnd);
    if (!w || !w->widget || !pswp)
        return BOOL(fail(PMERR_INVALID_HWND));
    QRect g = w->widget->geometry();
    *pswp = SWP{};
    pswp->hwnd = hwnd;
    pswp->x = g.x();
    pswp->cx = g.width();
    pswp->cy = g.height();
    pswp->y = parentHeight(w) - (g.y() + g.height());
    if (w->widget->isMaximized())
        pswp->fl = SWP_MAXIMIZE;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prclDest)
{
    Window* w = find(hwnd);
    if (!w || !w->widget || !prclDest)
        return BOOL(fail(PMERR_INVALID_HWND));
    *prclDest = RECTL{0, 0, w->widget->width(), w->widget->height()};
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    w->widget->setVisible(fShow != FALSE);
    return TRUE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    w->widget->setEnabled(fEnable != FALSE);
    return TRUE;
}

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
    Window* w = find(hwnd);
    if (!w)
        return BOOL(fail(PMERR_INVALID_HWND));
    if (!pbParam)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    switch (id) {
    case PP_FOREGROUNDCOLOR:
    case PP_FOREGROUNDCOLORINDEX:
    case PP_BACKGROUNDCOLOR:
    case PP_BACKGROUNDCOLORINDEX: {
        // The size is checked before the copy so as not to read beyond the caller's buffer. The
        // copy goes through memcpy because that buffer need not be aligned for a LONG.
        if (cbParam < sizeof(LONG))
            return BOOL(fail(PMERR_INVALID_PARAMETER));
        LONG value;
        std::memcpy(&value, pbParam, sizeof value);
        // The four ids reduce to two questions: which colour is meant, and whether the value is
        // RGB or an index. Both the value and its kind are stored, since the number alone does not
        // tell them apart.
        const bool foreground = id == PP_FOREGROUNDCOLOR || id == PP_FOREGROUNDCOLORINDEX;
        const bool rgb = id == PP_FOREGROUNDCOLOR || id == PP_BACKGROUNDCOLOR;
        (foreground ? w->foreground : w->background) = value;
        (foreground ? w->foregroundRgb : w->backgroundRgb) = rgb;
        applyPresParams(w);
        return TRUE;
    }
    case PP_FONTNAMESIZE:
        if (w->widget)
            w->widget->setFont(fontFromPresParam(static_cast<const char*>(pbParam), cbParam));
        return TRUE;
    default:
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    }
}

// Swaps the window's procedure and hands back the old one, which the caller needs for passing on
// messages it does not handle itself. On failure nothing changes and null is returned.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    Window* w = find(hwnd);
    if (!w || !pfnwp) {
        fail(w ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HWND);
        return nullptr;
    }
    PFNWP previous = w->proc;
    w->proc = pfnwp;
    return previous;
}

// Focus inside an inner Qt widget is reported as the host window around it. Without an application
// or a focused host window the result is 0, with no error set.
HWND WinQueryFocus(HWND hwndDesktop)
{
    Window* w = qApp ? fromWidget(QApplication::focusWidget()) : nullptr;
    return w ? w->handle : 0;
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus)
{
    // No window, or the desktop, means taking the focus away from whichever widget has it.
    if (hwndSetFocus == 0 || hwndSetFocus == HWND_DESKTOP) {
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
        return TRUE;
    }
    Window* w = find(hwndSetFocus);
    if (!w || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    // Qt gives a widget the keyboard focus only while its top-level window is active, so
    // activation is requested first.
    w->widget->activateWindow();
    w->widget->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

HWND WinQueryActiveWindow(HWND hwndDesktop)
{
    Window* w = qApp ? fromWidget(QApplication::activeWindow()) : nullptr;
    return w ? w->handle : 0;
}

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue)
{
    if (!qApp)
        return LONG(fail(PMERR_NO_APPLICATION));
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (iSysValue) {
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
        // Both scroll bar values come from the current Qt style, so one extent serves as the width
        // of vertical bars and the height of horizontal ones.
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SV_CYTITLEBAR:
        // The title strip holds one line of the window font with some air.
        return QFontMetrics(QApplication::font()).height() + 8;
    case SV_SCROLLRATE:
        return 50;
    case SV_CXSCREEN:
        return screen ? screen->geometry().width() : 0;
    case SV_CYSCREEN:
        return screen ? screen->geometry().height() : 0;
    default:
        return LONG(fail(PMERR_INVALID_PARAMETER));
    }
}
