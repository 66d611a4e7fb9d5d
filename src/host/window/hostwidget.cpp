// The one place where Qt events become host messages. A host widget (the Qt
// widget of a client window or a dialog) forwards every event here; frames
// and controls, which are ready-made Qt widgets, forward theirs through an
// event filter. Keys pass the frame's accelerator table first, through an
// application-wide filter, before any widget or Qt shortcut sees them.
#include "host/window/layer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

namespace host {

const QEvent::Type paintRequestEvent = QEvent::Type(QEvent::registerEventType());

namespace {

struct VirtualKey {
    int qtKey;
    USHORT vk;
};

constexpr VirtualKey virtualKeys[] = {
    {Qt::Key_Backspace, VK_BACKSPACE}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_BACKTAB},
    {Qt::Key_Return, VK_NEWLINE},      {Qt::Key_Enter, VK_ENTER},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CTRL},        {Qt::Key_Alt, VK_ALT},       {Qt::Key_Escape, VK_ESC},
    {Qt::Key_Space, VK_SPACE},         {Qt::Key_PageUp, VK_PAGEUP}, {Qt::Key_PageDown, VK_PAGEDOWN},
    {Qt::Key_End, VK_END},             {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},               {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},       {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Pause, VK_BREAK},
    {Qt::Key_F1, VK_F1},   {Qt::Key_F2, VK_F2},   {Qt::Key_F3, VK_F3},   {Qt::Key_F4, VK_F4},
    {Qt::Key_F5, VK_F5},   {Qt::Key_F6, VK_F6},   {Qt::Key_F7, VK_F7},   {Qt::Key_F8, VK_F8},
    {Qt::Key_F9, VK_F9},   {Qt::Key_F10, VK_F10}, {Qt::Key_F11, VK_F11}, {Qt::Key_F12, VK_F12},
};

USHORT virtualKeyOf(int qtKey)
{
    for (const VirtualKey& entry : virtualKeys)
        if (entry.qtKey == qtKey)
            return entry.vk;
    return 0;
}

// The character a key gives. With Alt or Ctrl held, Qt's text may be empty
// or a control code, so letters and digits are taken from the key itself.
USHORT characterOf(const QKeyEvent* key)
{
    int code = key->key();
    bool shifted = key->modifiers() & Qt::ShiftModifier;
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) {
        if (code >= Qt::Key_A && code <= Qt::Key_Z)
            return USHORT((shifted ? 'A' : 'a') + (code - Qt::Key_A));
        if (code >= Qt::Key_0 && code <= Qt::Key_9)
            return USHORT('0' + (code - Qt::Key_0));
    }
    QString text = key->text();
    if (text.isEmpty())
        return 0;
    return text.at(0).unicode();
}

MPARAM mousePosition(const QWidget* widget, const QPointF& position)
{
    int x = int(position.x());
    int y = widget->height() - 1 - int(position.y());
    return MPFROM2SHORT(USHORT(x), USHORT(y));
}

USHORT keyStateOf(Qt::KeyboardModifiers modifiers)
{
    USHORT flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= KC_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= KC_CTRL;
    if (modifiers & Qt::AltModifier)
        flags |= KC_ALT;
    return flags;
}

class HostWidget : public QWidget {
public:
    HostWidget(Window* w, QWidget* parent) : QWidget(parent), handle(w->handle) {}

protected:
    bool event(QEvent* event) override
    {
        Window* w = host::find(handle);
        if (w && translateEvent(w, this, event))
            return true;
        return QWidget::event(event);
    }

private:
    HWND handle;
};

class ForwardingFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        QVariant handle = widget ? widget->property("hostHandle") : QVariant();
        Window* w = handle.isValid() ? find(HWND(handle.toULongLong())) : nullptr;
        return w && translateEvent(w, widget, event);
    }
};

// Applies the frame's accelerator table to every key meant for that frame.
class AcceleratorFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        Window* frame = fromWidget(widget->window());
        if (!frame || frame->kind != Kind::Frame || !frame->hasAccelTable)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        MPARAM mp1, mp2;
        if (!keyParameters(key, &mp1, &mp2))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the key from Qt's shortcuts (the menu bar's mnemonics) when
            // the table knows it, so that it comes back as a key press.
            if (acceleratorFor(frame, mp1, mp2)) {
                event->accept();
                return true;
            }
            return false;
        }
        return applyAccelerator(frame, mp1, mp2);
    }
};

// Ends the capture where its button release can no longer reach its window:
// a modal window opens over it, another window is made active, or the
// window is hidden. Qt delivers that release to the other window, if at all.
class CaptureFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* captured = captureWidget();
        if (!captured || (watched != captured->window() && watched != captured))
            return false;
        switch (event->type()) {
        case QEvent::WindowBlocked:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            loseCapture();
            break;
        default:
            break;
        }
        return false;
    }
};

void sendChar(Window* w, QKeyEvent* key)
{
    MPARAM mp1, mp2;
    keyParameters(key, &mp1, &mp2);
    WinSendMsg(w->handle, WM_CHAR, mp1, mp2);
}

bool clientEvent(Window* w, QWidget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint:
        paintClient(w, widget, static_cast<QPaintEvent*>(event));
        return true;
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
        // The palette's colours (CLR_BACKGROUND, CLR_NEUTRAL) are drawn anew in the new theme.
        WinInvalidateRect(w->handle, nullptr, FALSE);
        return false;
    case QEvent::Show:
        // Shown, it is painted whole: a hidden window has no pixels.
        WinInvalidateRect(w->handle, nullptr, FALSE);
        return false;
    case QEvent::ScreenChangeInternal:
        // Moved to a screen of another device pixel ratio: drawn anew at it.
        followScreenRatio(w, widget);
        return false;
    case QEvent::Resize: {
        auto* resize = static_cast<QResizeEvent*>(event);
        resizeBacking(w, resize->size());
        placeChildren(w);
        QSize old = resize->oldSize().isValid() ? resize->oldSize() : QSize(0, 0);
        WinSendMsg(w->handle, WM_SIZE, MPFROM2SHORT(USHORT(old.width()), USHORT(old.height())),
                   MPFROM2SHORT(USHORT(resize->size().width()), USHORT(resize->size().height())));
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        sendChar(w, static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        ULONG msg = event->type() == QEvent::MouseButtonPress     ? WM_BUTTON1DOWN
                    : event->type() == QEvent::MouseButtonRelease ? WM_BUTTON1UP
                                                                  : WM_BUTTON1DBLCLK;
        WinSendMsg(w->handle, msg, mousePosition(widget, mouse->position()),
                   MPFROM2SHORT(0, keyStateOf(mouse->modifiers())));
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Held by a button that is up: its release went elsewhere.
        if (captureWidget() == widget && !(mouse->buttons() & Qt::LeftButton) &&
            !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            loseCapture();
        WinSendMsg(w->handle, WM_MOUSEMOVE, mousePosition(widget, mouse->position()),
                   MPFROM2SHORT(0, keyStateOf(mouse->modifiers())));
        return true;
    }
    case QEvent::Wheel:
        return wheelEvent(w, static_cast<QWheelEvent*>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return dragEvent(w, event);
    default:
        return false;
    }
}

bool dialogEvent(Window* w, QWidget* widget, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The dialog procedure decides; by default it becomes Cancel.
        event->ignore();
        WinSendMsg(w->handle, WM_CLOSE, 0, 0);
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        sendChar(w, static_cast<QKeyEvent*>(event));
        return true;
    case QEvent::Resize:
        placeChildren(w);
        return false;
    default:
        return false;
    }
}

bool frameEvent(Window* w, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // The close box asks the client; the window goes only when the program destroys it.
        event->ignore();
        if (w->client)
            WinSendMsg(w->client, WM_CLOSE, 0, 0);
        return true;
    default:
        return false;
    }
}

} // namespace

int qtKeyOf(USHORT vk)
{
    for (const VirtualKey& entry : virtualKeys)
        if (entry.vk == vk)
            return entry.qtKey;
    return 0;
}

bool keyParameters(const QKeyEvent* key, MPARAM* mp1, MPARAM* mp2)
{
    USHORT vk = virtualKeyOf(key->key());
    USHORT character = characterOf(key);
    USHORT flags = keyStateOf(key->modifiers());
    if (vk)
        flags |= KC_VIRTUALKEY;
    if (character)
        flags |= KC_CHAR;
    if (key->nativeScanCode())
        flags |= KC_SCANCODE;
    if (key->type() == QEvent::KeyRelease)
        flags |= KC_KEYUP;
    if (key->isAutoRepeat())
        flags |= KC_PREVDOWN;
    ULONG repeat = ULONG(std::clamp(key->count(), 1, 255));
    ULONG scan = key->nativeScanCode() & 0xFF;
    *mp1 = MPARAM(flags) | MPARAM(repeat << 16) | MPARAM(scan << 24);
    *mp2 = MPFROM2SHORT(character, vk);
    return vk != 0 || character != 0;
}

bool translateEvent(Window* w, QWidget* widget, QEvent* event)
{
    if (event->type() == paintRequestEvent) {
        w->paintQueued = false;
        paintPending(w);
        return true;
    }
    switch (w->kind) {
    case Kind::Client:
        return clientEvent(w, widget, event);
    case Kind::Dialog:
        return dialogEvent(w, widget, event);
    case Kind::Frame:
        return frameEvent(w, event);
    default:
        return controlEvent(w, widget, event);
    }
}

QWidget* newHostWidget(Window* w, QWidget* parent)
{
    auto* widget = new HostWidget(w, parent);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setMouseTracking(true);
    // Client windows take dropped files; the program says which.
    widget->setAcceptDrops(w->kind == Kind::Client);
    return widget;
}

namespace {
QPointer<ForwardingFilter> forwarding; // one per application, which owns it
}

void installEventForwarding(QWidget* widget)
{
    widget->installEventFilter(forwarding);
}

void installFilters()
{
    forwarding = new ForwardingFilter(qApp);
    qApp->installEventFilter(new AcceleratorFilter(qApp));
    qApp->installEventFilter(new CaptureFilter(qApp));
}

} // namespace host
