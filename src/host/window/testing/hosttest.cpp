// Test-only calls of the window layer (see hosttest.h) that drive it and look
// into it; hooks.cpp holds those behind the layer's seam. Input goes through
// QTest's simulation, which takes the same route as real input: Qt's
// shortcut override first, then delivery to the widget and its parents.
#include "host/window/testing/hosttest.h"
#include "host/window/helpwindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QWheelEvent>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSessionManager>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

using namespace host;

namespace {

// Picks the widget a simulated key goes to. A handle that find knows gets its own widget,
// activated and focused first, since key delivery in Qt follows the focus; a window without a
// widget gives null, and simulateKey then drops the key.
QWidget* keyTarget(HWND hwnd)
{
    if (Window* w = find(hwnd)) {
        if (!w->widget)
            return nullptr;
        w->widget->activateWindow();
        w->widget->setFocus(Qt::OtherFocusReason);
        return w->widget;
    }
    // Reached when find gives no window, as for a box that is no host window. A modal widget comes
    // before the application's focus widget, and takes the key itself when nothing inside it has
    // the focus. The result can still be null.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal)
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget();
}

// The HOSTTEST_* values are single bits and combine: 5 is Shift (1) with Alt (4).
Qt::KeyboardModifiers qtModifiersOf(ULONG modifiers)
{
    Qt::KeyboardModifiers qtModifiers;
    if (modifiers & HOSTTEST_SHIFT)
        qtModifiers |= Qt::ShiftModifier;
    if (modifiers & HOSTTEST_CTRL)
        qtModifiers |= Qt::ControlModifier;
    if (modifiers & HOSTTEST_ALT)
        qtModifiers |= Qt::AltModifier;
    return qtModifiers;
}

// One half of a keystroke. A non-zero vk decides the key and character is then ignored; character
// counts only when vk is 0.
void simulateKey(HWND hwnd, bool press, USHORT vk, USHORT character, ULONG modifiers, bool autoRepeat)
{
    QWidget* target = keyTarget(hwnd);
    if (!target || !target->isVisible())
        return; // hidden widgets get no input
    const Qt::KeyboardModifiers qtModifiers = qtModifiersOf(modifiers);
    int code;
    QString text;
    if (vk) {
        code = qtKeyOf(vk);
        // When this gives 0 the text stays empty, and the event carries the key code alone.
        char ascii = QTest::keyToAscii(Qt::Key(code));
        if (ascii)
            text = QString(QLatin1Char(ascii));
    } else {
        // Qt's codes for Latin letters are those of the upper case letter, while the text keeps
        // the case typed: 'a' goes out as code 0x41 with the text "a".
        code = QChar(character).toUpper().unicode();
        text = QString(QChar(character));
    }
    QTest::simulateEvent(target, press, code, qtModifiers, text, autoRepeat);
}

} // namespace

void hostTestProcessEvents()
{
    // Paint requests and posted messages may post more; a few rounds settle them.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

uint32_t hostTestPixel(HWND hwnd, LONG x, LONG y)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client)
        return 0xFFFFFFFF;
    // Host rows count from the bottom, Qt's from the top: in a client 100 high, y 0 is Qt's row 99
    // and y 99 is row 0.
    const int qtY = w->area.height() - 1 - y;
    uint32_t pixel = 0xFFFFFFFF;
    if (openPixels(w) && QRect(QPoint(0, 0), w->area).contains(x, qtY)) {
        // The top-left device pixel of the point.
        const QPoint device = toDevice(w, QRect(x, qtY, 1, 1)).topLeft();
        // The mask drops the alpha byte, so no colour can be mistaken for the 0xFFFFFFFF that
        // means there is no pixel.
        pixel = w->backing.pixel(device) & 0xFFFFFF;
    }
    // Reached for a point outside the window too, so that the openPixels above is always followed
    // by its closePixels.
    closePixels(w);
    return pixel;
}

namespace {

// An image's pixels as 0xRRGGBB values, row 0 at the bottom as in host coordinates.
BOOL pixelsOf(const QImage& image, std::vector<uint32_t>* pixels, LONG* width, LONG* height)
{
    *width = image.width();
    *height = image.height();
    // Earlier contents of the vector are replaced. For an image 3 wide and 2 high, x 1 of host row
    // 0 lands at index 1 and is read from image row 1; x 1 of host row 1 lands at index 4 and is
    // read from image row 0.
    pixels->assign(size_t(*width) * size_t(*height), 0);
    for (LONG y = 0; y < *height; ++y)
        for (LONG x = 0; x < *width; ++x)
            (*pixels)[size_t(y) * size_t(*width) + size_t(x)] = image.pixel(x, *height - 1 - y) & 0xFFFFFF;
    return TRUE;
}

} // namespace

BOOL hostTestGrab(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client || !pixels || !width || !height)
        return FALSE;
    // The copy is made before closePixels. When openPixels fails, pixelsOf is not called and the
    // three outputs keep their old values.
    const BOOL grabbed = openPixels(w) && pixelsOf(w->backing, pixels, width, height);
    closePixels(w);
    return grabbed;
}

BOOL hostTestGrabWidget(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height)
{
    Window* w = find(hwnd);
    if (!w || !w->widget || !pixels || !width || !height)
        return FALSE;
    // grab renders the widget and its children anew into a pixmap, so their paint code runs during
    // this call, and it works for a window of any kind. hostTestGrab instead reads the backing a
    // client already has.
    return pixelsOf(w->widget->grab().toImage(), pixels, width, height);
}

BOOL hostTestFrameIcon(HWND frame, std::vector<uint32_t>* pixels, LONG* width, LONG* height)
{
    Window* w = find(frame);
    if (!w || !w->widget || !pixels || !width || !height)
        return FALSE;
    const QIcon icon = w->widget->windowIcon();
    const QList<QSize> sizes = icon.availableSizes();
    // A frame without an icon of its own, or with an icon that lists no sizes, counts as having
    // none.
    if (sizes.isEmpty())
        return FALSE;
    return pixelsOf(icon.pixmap(sizes.last()).toImage(), pixels, width, height);
}

namespace {
std::unique_ptr<QPalette> paletteBefore; // the palette before the first change
}

void hostTestSetPalette(uint32_t window, uint32_t text)
{
    QPalette palette = QApplication::palette();
    // Saved at the first change alone: saving at each one would make the reset return to the
    // previous test palette. It is not cleared by the reset, so later resets return to the same
    // palette.
    if (!paletteBefore)
        paletteBefore = std::make_unique<QPalette>(palette);
    // Setting a role without naming a group changes it for active, inactive and disabled widgets
    // alike. QColor ignores the alpha byte of a QRgb, so a plain 0xRRGGBB value gives an opaque
    // colour.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, QColor(QRgb(window)));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, QColor(QRgb(text)));
    QApplication::setPalette(palette);
    // Widgets learn of a new palette through events; running them here lets a test look at the
    // result straight after the call.
    hostTestProcessEvents();
}

void hostTestResetPalette()
{
    // Before any change there is nothing to bring back, and only the pending events are run.
    if (paletteBefore)
        QApplication::setPalette(*paletteBefore);
    hostTestProcessEvents();
}

// The kind is looked at first, because a frame's or dialog's text is the title of its top-level
// widget; for the others the widget's Qt class decides. index matters to list boxes alone, and one
// without an item there ends in the last branch with -1.
LONG hostTestShownText(HWND hwnd, LONG index, char* text, LONG max)
{
    Window* w = find(hwnd);
    if (!w || !w->widget || !text || max < 1)
        return -1;
    QString shown;
    QWidget* widget = w->widget;
    if (w->kind == Kind::Frame || w->kind == Kind::Dialog)
        shown = widget->window()->windowTitle();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        shown = edit->text();
    else if (auto* list = qobject_cast<QListWidget*>(widget); list && list->item(index))
        shown = list->item(index)->text();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        shown = spin->text();
    else
        return -1;
    // Length and limit count UTF-8 bytes, not characters, and one byte is kept for the terminator:
    // "abcdef" with a max of 4 gives "abc" and returns 3.
    const QByteArray utf8 = shown.toUtf8();
    const LONG length = std::min<LONG>(LONG(utf8.size()), max - 1);
    std::memcpy(text, utf8.constData(), size_t(length));
    text[length] = '\0';
    return length;
}

BOOL hostTestInvalidRect(HWND hwnd, RECTL* bounds)
{
    Window* w = find(hwnd);
    // bounds is left as it was when this returns FALSE. Otherwise separate invalid areas are
    // joined: the rectangle may cover parts between them that are valid.
    if (!w || w->invalid.isEmpty())
        return FALSE;
    *bounds = toHost(w, w->invalid.boundingRect());
    return TRUE;
}

BOOL hostTestCursor(HWND hwnd, HostTestCursor* cursor)
{
    Window* w = find(hwnd);
    if (!w || !w->cursor.exists || !w->widget || !cursor)
        return FALSE;
    // The rectangle is in Qt's coordinates, where bottom() is the last row inside it. With top 10
    // and height 4 it is 13, so in a widget 100 high the y handed out is 86.
    const Cursor& c = w->cursor;
    // Read off the rectangle's edges, which stay meaningful for an empty cursor.
    *cursor = HostTestCursor{c.rect.left(), w->widget->height() - 1 - c.rect.bottom(), c.rect.width(),
                             c.rect.height(), c.shown, c.blink && c.blink->isActive()};
    return TRUE;
}

void hostTestSessionSave()
{
    // Only Qt makes session managers; the layer's handler never reads the
    // one it is given, so zeroed storage of its size stands in for it.
    alignas(QSessionManager) static unsigned char standIn[sizeof(QSessionManager)] = {};
    emit qApp->commitDataRequest(*reinterpret_cast<QSessionManager*>(standIn));
}

// Searches depth first, each child before its own children; root itself is not compared. Where an
// id occurs twice, a deep match below an earlier child wins over a later child of root.
HWND hostTestFindControl(HWND root, ULONG id)
{
    for (Window* child : children(root)) {
        if (child->id == id)
            return child->handle;
        if (HWND inner = hostTestFindControl(child->handle, id))
            return inner;
    }
    return 0;
}

BOOL hostTestMenuItem(HWND menu, USHORT id, USHORT* attribute, char* text, LONG max)
{
    Window* w = find(menu);
    const MenuItem* item = w ? findMenuItem(w->items, id, true) : nullptr;
    if (!item)
        return FALSE;
    // Either output may be null when the test wants only the other.
    if (attribute)
        *attribute = item->attribute;
    if (text)
        copyText(toBytes(item->action->text()), max, text);
    return TRUE;
}

BOOL hostTestChooseMenuItem(HWND menu, USHORT id)
{
    Window* w = find(menu);
    const MenuItem* item = w ? findMenuItem(w->items, id, true) : nullptr;
    // Items that open a submenu are refused here; hostTestOpenSubmenu takes those and refuses all
    // others.
    if (!item || item->submenu)
        return FALSE;
    // TRUE tells that the item was found and triggered, not that a command came of it.
    item->action->trigger();
    return TRUE;
}

BOOL hostTestOpenSubmenu(HWND menu, USHORT id)
{
    Window* w = find(menu);
    const MenuItem* item = w ? findMenuItem(w->items, id, true) : nullptr;
    if (!item || !item->submenu)
        return FALSE;
    // Raises only the signal Qt sends before a menu shows, so that what is connected to it can
    // update the items. The menu itself does not appear.
    emit item->submenu->aboutToShow();
    return TRUE;
}

void hostTestKey(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers)
{
    // Each half looks up its target anew. With a handle of 0, a press that moves the focus sends
    // the release to the newly focused widget. If the press runs a modal loop, the release follows
    // only after that loop ends.
    simulateKey(hwnd, true, vk, character, modifiers, false);
    simulateKey(hwnd, false, vk, character, modifiers, false);
}

void hostTestKeyPress(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers, bool autoRepeat)
{
    simulateKey(hwnd, true, vk, character, modifiers, autoRepeat);
}

void hostTestKeyRelease(HWND hwnd, USHORT vk, USHORT character, ULONG modifiers)
{
    simulateKey(hwnd, false, vk, character, modifiers, false);
}

// Turns the host point into Qt's, moves the pointer there, then delivers the event in one of two
// ways: straight to the capturing widget, or through QTest to the window named.
void hostTestMouse(HWND hwnd, ULONG msg, LONG x, LONG y)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return;
    QPoint at(x, w->widget->height() - 1 - y);
    // The pointer is where the user put it, for WinQueryPointerPos.
    const QPoint global = w->widget->mapToGlobal(at);
    QCursor::setPos(global);
    // A captured pointer reaches the capturing window wherever it is, as the
    // X server's grab does, unless a modal window blocks the capturing one:
    // Qt then gives its input to nobody. The offscreen platform has no grab
    // of its own. A move says whether the button is still held.
    static bool held = false;
    QWidget* grabber = captureWidget();
    QWidget* modal = QApplication::activeModalWidget();
    // A capture inside the modal window itself is not blocked; only one in another top-level
    // window is.
    const bool blocked = grabber && modal && modal != grabber->window();
    // A button press goes to the window named even during a capture. Any message here other than a
    // move is taken as the release.
    if (grabber && !blocked && msg != WM_BUTTON1DOWN) {
        const QPoint local = grabber->mapFromGlobal(global);
        const bool move = msg == WM_MOUSEMOVE;
        // A press sets held, moves keep it and the release clears it, so press, move, release
        // reports down, then up. A move with no press before it stays not held.
        held = held && move;
        // Qt keeps two things apart: the button that caused the event, which a move does not have,
        // and the buttons down after it, which held supplies.
        QMouseEvent event(move ? QEvent::MouseMove : QEvent::MouseButtonRelease, local, local, global,
                          move ? Qt::NoButton : Qt::LeftButton, held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grabber, &event);
        return;
    }
    switch (msg) {
    case WM_BUTTON1DOWN:
        held = true;
        QTest::mousePress(w->widget, Qt::LeftButton, {}, at);
        break;
    case WM_BUTTON1UP:
        // Cleared on this path too, or a captured move after an uncaptured release would still
        // report the button as down.
        held = false;
        QTest::mouseRelease(w->widget, Qt::LeftButton, {}, at);
        break;
    default:
        QTest::mouseMove(w->widget, at);
        break;
    }
}

void hostTestWheel(HWND hwnd, LONG x, LONG y, int deltaX, int deltaY, ULONG modifiers)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return;
    const Qt::KeyboardModifiers qtModifiers = qtModifiersOf(modifiers);
    const QPointF at(x, w->widget->height() - 1 - y);
    // The pixel delta is left null, as for a plain notched wheel, so a widget has to go by the
    // angle: one notch towards the user is a deltaY of -120.
    QWheelEvent wheel(at, w->widget->mapToGlobal(at), QPoint(), QPoint(deltaX, deltaY), Qt::NoButton,
                      qtModifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->widget, &wheel);
}

BOOL hostTestDropFiles(HWND hwnd, const std::vector<const char*>& names)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Both events below only point to this data, so it has to outlive them. They are sent, not
    // posted, and are handled before the function returns.
    QMimeData mime;
    QList<QUrl> urls;
    for (const char* name : names)
        urls.append(QUrl::fromLocalFile(QFile::decodeName(name)));
    mime.setUrls(urls);
    const QPoint at = w->widget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w->widget, &enter);
    // A drop may follow only an accepted enter, as in a real drag. TRUE at the end reports this
    // acceptance; whether the drop itself was accepted is not looked at.
    if (!enter.isAccepted())
        return FALSE;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w->widget, &drop);
    return TRUE;
}

void hostTestScroll(HWND scrollBar, USHORT command, USHORT position)
{
    Window* w = find(scrollBar);
    // A handle that is unknown, or whose widget is no slider, gives null and the command is
    // ignored.
    auto* bar = w ? qobject_cast<QAbstractSlider*>(w->widget.data()) : nullptr;
    if (!bar)
        return;
    switch (command) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_SLIDERTRACK:
        // The slider has to be down before it moves, because Qt reports sliderMoved only while it
        // is. It stays down until SB_SLIDERPOSITION, so several track commands make up one drag.
        bar->setSliderDown(true);
        bar->setSliderPosition(position);
        break;
    case SB_SLIDERPOSITION:
        // Moved first and let go after, so that the release finds the final position. Qt signals
        // the release only if the slider was down, that is, after an SB_SLIDERTRACK.
        bar->setSliderPosition(position);
        bar->setSliderDown(false);
        break;
    default:
        break;
    }
}

BOOL hostTestClickModalButton(const char* text)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return FALSE;
    QString wanted = QString::fromUtf8(text);
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        QString shown = button->text();
        // Marks are removed from the button's text but not from the text given: "Yes" finds a
        // button labelled "&Yes", while "&Yes" finds none.
        shown.remove(QLatin1Char('&'));
        if (shown == wanted && button->isVisible()) {
            // Returns straight after the click, which may close the dialog and delete the buttons
            // in the list. Qt ignores a click on a disabled button, and the result is TRUE even
            // then.
            button->click();
            return TRUE;
        }
    }
    return FALSE;
}

std::string hostTestClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void hostTestSetClipboardText(const char* text)
{
    // This replaces everything the clipboard held, other formats included.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
}

BOOL hostTestShowsWhole(HWND hwnd, LONG index)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    if (auto* label = qobject_cast<QLabel*>(w->widget.data())) {
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        // Measured as a single line: the whole text's advance against the width, one line's height
        // against the height.
        return metrics.horizontalAdvance(label->text()) <= room.width() && metrics.height() <= room.height();
    }
    if (auto* list = qobject_cast<QListWidget*>(w->widget.data())) {
        QListWidgetItem* item = list->item(index);
        if (!item)
            return FALSE;
        // As the user sees it once the list has laid out its items.
        list->doItemsLayout();
        // The rectangle is in the viewport's coordinates and moves with scrolling, so an item
        // scrolled out of view fails the test below. Its width is that of the item's place, not of
        // its text, so the text is measured separately: 130 wide in a viewport of 100 does not
        // fit.
        const QRect place = list->visualItemRect(item);
        const QRect text(place.topLeft(),
                         QSize(QFontMetrics(list->font()).horizontalAdvance(item->text()), place.height()));
        return list->viewport()->rect().contains(text);
    }
    return FALSE;
}

void hostTestClickListItem(HWND list, LONG index)
{
    Window* w = find(list);
    auto* widget = w ? qobject_cast<QListWidget*>(w->widget.data()) : nullptr;
    if (!widget || !widget->item(index))
        return;
    // Scrolling comes first, because the item's rectangle is taken afterwards and a click outside
    // the visible part would miss it. The click goes to the viewport, whose coordinates that
    // rectangle uses.
    widget->scrollToItem(widget->item(index));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(index)).center());
}

BOOL hostTestGrabControl(HWND hwnd, std::vector<uint32_t>* pixels, LONG* width, LONG* height)
{
    Window* w = find(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Scaled back to the widget's own size, so there is one value per Qt pixel at any device pixel
    // ratio: at a ratio of 2 a control of 50 by 20 is grabbed as 100 by 40 and returned as 50 by
    // 20.
    const QImage image = w->widget->grab().toImage().scaled(w->widget->size()).convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    pixels->resize(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (*pixels)[size_t(y) * size_t(image.width()) + size_t(x)] = image.pixel(x, y) & 0xFFFFFF;
    return TRUE;
}

BOOL hostTestHelp(HWND helpInstance, HostTestHelp* help)
{
    HelpWindow* window = helpWindowOf(helpInstance);
    *help = HostTestHelp{};
    // The result has been reset by now, so a failed call leaves no values from an earlier one.
    if (!window)
        return FALSE;
    const HelpPage page = window->page();
    help->shown = window->isVisible();
    help->page = page.kind == HelpPage::Panel       ? HOSTTEST_HELP_PANEL
                 : page.kind == HelpPage::Index     ? HOSTTEST_HELP_INDEX
                 : page.kind == HelpPage::HelpForHelp ? HOSTTEST_HELP_FOR_HELP
                                                    : HOSTTEST_HELP_NONE;
    help->panel = page.panel;
    help->found = window->pageFound();
    help->modal = window->windowModality() != Qt::NonModal;
    help->title = window->windowTitle().toStdString();
    help->text = window->pageText().toStdString();
    // Captures what stands between the quotes, so href="panel:402" gives panel:402. Links are
    // listed in page order, with repeated ones kept. Being static, the expression is built once.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(window->pageHtml()); it.hasNext();)
        help->links.push_back(it.next().captured(1).toStdString());
    return TRUE;
}

BOOL hostTestHelpLink(HWND helpInstance, const char* link)
{
    HelpWindow* window = helpWindowOf(helpInstance);
    return window && window->follow(QString::fromUtf8(link));
}

BOOL hostTestHelpStep(HWND helpInstance, int direction)
{
    HelpWindow* window = helpWindowOf(helpInstance);
    return window && window->step(direction);
}

void hostTestHelpSearch(HWND helpInstance, const char* words)
{
    if (HelpWindow* window = helpWindowOf(helpInstance))
        window->search(QString::fromUtf8(words));
}

void hostTestHelpClose(HWND helpInstance)
{
    // Sends the key rather than closing the window directly, so the window's own handling of Esc
    // is what gets tested.
    if (HelpWindow* window = helpWindowOf(helpInstance))
        QTest::keyClick(window, Qt::Key_Escape);
}

BOOL hostTestMenuItemHelp(HWND menu, USHORT id)
{
    Window* w = find(menu);
    const MenuItem* item = w ? findMenuItem(w->items, id, true) : nullptr;
    if (!item)
        return FALSE;
    // Looks for the menu that holds the item. An item of the menu bar has no QMenu holding it, so
    // its own submenu is opened instead; a bar item without a submenu has no menu to open and
    // gives FALSE.
    QMenu* holder = nullptr;
    for (QObject* object : item->action->associatedObjects())
        if (auto* inner = qobject_cast<QMenu*>(object))
            holder = inner;
    if (!holder && !item->submenu)
        return FALSE;
    QMenu* open = holder ? holder : item->submenu;
    // popup returns at once, where exec would wait for a choice, so the highlight and the key can
    // follow from here.
    open->popup(QPoint(0, 0));
    if (holder)
        holder->setActiveAction(item->action);
    QTest::keyClick(open, Qt::Key_F1);
    return TRUE;
}

void hostTestWindowHelp(HWND owner, ULONG idWindow)
{
    showWindowHelp(owner, idWindow);
}

void hostTestForgetFonts()
{
    // Both are reset together, so that the flag does not claim a listing over an emptied list.
    state().publicFonts.clear();
    state().publicFontsListed = false;
}
