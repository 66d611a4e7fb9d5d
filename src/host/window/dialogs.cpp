// Dialogs from templates. WinDlgBox builds a template of the registered
// resources as a top-level host widget holding Qt controls, placed in dialog
// units (a quarter of the dialog font's average character width across, an
// eighth of its height up, from the bottom-left corner), sends WM_INITDLG
// and runs a nested modal loop until WinDismissDlg. WinDefDlgProc gives the
// default keys: Esc cancels, Enter presses the default button.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

namespace host {

namespace {

constexpr int fieldMargin = 3; // pixels an entry field's frame takes around its text

// Multiplying before dividing keeps the fraction until the end: with an average width of 7, 10
// units across give 70 / 4 = 17 pixels, where 7 / 4 first would give 10.
struct DialogUnits {
    int charWidth;
    int charHeight;
    int x(int units) const { return units * charWidth / 4; }
    int y(int units) const { return units * charHeight / 8; }
};

DialogUnits dialogUnits()
{
    QFontMetrics metrics(QApplication::font());
    return DialogUnits{metrics.averageCharWidth(), metrics.height()};
}

// Registers the item's window before making its widget, because newControl fills in the kind,
// procedure and widget of an existing window. Returns null when the template names no class or one
// that newControl does not know.
Window* addItem(Window* dialog, const DialogItemResource& item, const DialogUnits& units)
{
    Window* w = newWindow(Kind::Object, dialog->handle, dialog->handle, item.id, item.style, nullptr);
    if (!item.className || !newControl(w, item.className, dialog->widget)) {
        // An item without a control leaves no handle behind.
        state().windows.erase(w->handle);
        return nullptr;
    }
    w->x = units.x(item.x);
    w->y = units.y(item.y);
    w->cx = units.x(item.cx);
    w->cy = units.y(item.cy);
    // The window began as Kind::Object; only newControl has set the kind tested here.
    if (w->kind == Kind::Entry || w->kind == Kind::SpinButton) {
        // The template gives the text area; the frame goes around it.
        w->x -= fieldMargin;
        w->y -= fieldMargin;
        // Twice the margin, since the origin moved out by one: a text area 40 wide at 20 becomes a
        // field 46 wide at 17.
        w->cx += 2 * fieldMargin;
        w->cy += 2 * fieldMargin;
    }
    // Stored first, because showText reads it from the window.
    w->text = item.text ? item.text : "";
    showText(w);
    placeWidget(w);
    if (item.style & WS_DISABLED)
        w->widget->setEnabled(false);
    w->widget->setVisible(item.style & WS_VISIBLE);
    return w;
}

// Centred over the owner's window, or on the screen: a place the user sees.
void placeDialog(QWidget* dialog, HWND owner)
{
    Window* o = find(owner);
    QRect area;
    if (o && o->widget)
        area = o->widget->window()->geometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// Goes by the style bit, which BM_SETDEFAULT keeps current, so a default changed at run time
// counts. Disabled buttons are passed over.
Window* defaultButton(HWND dialog)
{
    for (Window* child : children(dialog))
        if (child->kind == Kind::Button && (child->style & BS_DEFAULT) && child->widget &&
            child->widget->isEnabled())
            return child;
    return nullptr;
}

} // namespace

} // namespace host

using namespace host;

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams)
{
    const DialogResource* resource = findDialog(idDlg);
    if (!qApp || !resource || !pfnDlgProc) {
        fail(resource ? PMERR_INVALID_PARAMETER : PMERR_RESOURCE_NOT_FOUND);
        return DID_ERROR;
    }
    Window* dialog = newWindow(Kind::Dialog, HWND_DESKTOP, hwndOwner, idDlg, resource->style, pfnDlgProc);
    // The handle outlives the pointer: the dialog procedure may destroy the window during any
    // message, so the pointer is looked up again after such calls.
    HWND hwnd = dialog->handle;
    Window* owner = find(hwndOwner);
    QWidget* widget = newHostWidget(dialog, nullptr);
    attachWidget(dialog, widget);
    widget->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    widget->setWindowModality(Qt::ApplicationModal);
    widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    widget->setAutoFillBackground(true);
    widget->setFocusPolicy(Qt::NoFocus);
    dialog->text = resource->title ? resource->title : "";
    showText(dialog);

    DialogUnits units = dialogUnits();
    // The size must stand before placeDialog, which centres by it.
    widget->setFixedSize(units.x(resource->cx), units.y(resource->cy));
    Window* firstTabStop = nullptr;
    for (ULONG i = 0; i < resource->count; ++i) {
        Window* item = addItem(dialog, resource->items[i], units);
        if (item && !firstTabStop && (item->style & WS_TABSTOP))
            firstTabStop = item;
    }
    placeDialog(widget, owner ? owner->handle : 0);

    HWND focus = firstTabStop ? firstTabStop->handle : 0;
    // Sent before the dialog is shown, so the procedure can fill the controls unseen. A nonzero
    // answer means that focus is not to be moved to the first tab stop.
    MRESULT keepFocus = WinSendMsg(hwnd, WM_INITDLG, focus, MPFROMP(pCreateParams));
    dialog = find(hwnd);
    if (!dialog)
        return DID_ERROR;
    HWND previousFocus = WinQueryFocus(HWND_DESKTOP);
    // A dialog dismissed during WM_INITDLG never appears and goes straight to its result.
    if (!dialog->dismissed) {
        widget->show();
        widget->activateWindow();
        if (!keepFocus && focus)
            WinSetFocus(HWND_DESKTOP, focus);
        QEventLoop loop;
        dialog->loop = &loop;
        testseam::modalStarting(&loop, hwnd);
        // Showing or focusing may already have led to a dismissal. An exit() made before exec()
        // has no lasting effect, so entering the loop then would wait for a dismissal that has
        // already happened.
        if (!dialog->dismissed)
            loop.exec(QEventLoop::DialogExec);
        dialog = find(hwnd);
        // The loop lives on this stack frame, so the window must not keep its address.
        if (dialog)
            dialog->loop = nullptr;
    }
    ULONG result = dialog ? dialog->result : 0;
    if (dialog)
        WinDestroyWindow(hwnd);
    if (find(previousFocus))
        WinSetFocus(HWND_DESKTOP, previousFocus);
    return result;
}

// Only records the result, hides the dialog and ends the loop; WinDlgBox destroys the window once
// the loop has returned, so the caller's procedure can still use the controls after this call.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    Window* w = find(hwndDlg);
    if (!w || w->kind != Kind::Dialog)
        return BOOL(fail(PMERR_INVALID_HWND));
    w->result = usResult;
    w->dismissed = true;
    if (w->widget)
        w->widget->hide();
    // There is no loop yet during WM_INITDLG; the dismissed flag alone then stops WinDlgBox from
    // starting one.
    if (w->loop)
        w->loop->exit();
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return FALSE;
    case WM_COMMAND:
        // The result is TRUE or FALSE, not the button's id. Any other command is taken without
        // effect and leaves the dialog open.
        if (SHORT1FROMMP(mp1) == DID_OK)
            WinDismissDlg(hwndDlg, TRUE);
        else if (SHORT1FROMMP(mp1) == DID_CANCEL)
            WinDismissDlg(hwndDlg, FALSE);
        return 0;
    case WM_CLOSE:
        // Closing becomes a cancel command, so the dialog's own procedure can handle it like the
        // Cancel button.
        WinPostMsg(hwndDlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        // Only the press of a virtual key counts; reacting to the release too would run the
        // command twice.
        if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
            return FALSE;
        if (vk == VK_ESC) {
            WinSendMsg(hwndDlg, WM_COMMAND, DID_CANCEL, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return TRUE;
        }
        if (vk == VK_NEWLINE || vk == VK_ENTER) {
            if (Window* button = defaultButton(hwndDlg)) {
                // Carries the same id and source as a click on the button, but is sent at once
                // rather than posted.
                WinSendMsg(hwndDlg, WM_COMMAND, button->id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
                return TRUE;
            }
        }
        return FALSE;
    }
    default:
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

LONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText)
{
    return WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), lMaxText, pszText);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}
