// Painting. Every client window keeps a backing image of its size; the
// program draws into it through presentation spaces, and Qt's paint event
// only copies it to the screen. Invalid areas accumulate per window and turn
// into one WM_PAINT when the queue gets round to it (a low-priority event),
// or at once with WinUpdateWindow. Scrolling moves the image's pixels and
// invalidates only what was uncovered. A paint may make tens of thousands
// of calls (a band and a connector of the overview bars each), so solid
// fills write the image's pixels directly, a presentation space keeps one
// painter open for lines and text from its first use to its end, and what
// the space drew reaches the screen as one rectangle when it ends.
#include "host/window/layer.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr LONG firstColourIndex = CLR_WHITE;
constexpr LONG lastColourIndex = CLR_PALEGRAY;
constexpr LONG RGN_NULL = 1;
constexpr LONG RGN_RECT = 2;
constexpr int pixelBytes = 4; // the backing image is QImage::Format_RGB32

// The named colours by index, from CLR_WHITE (-2) on; the two palette
// entries (CLR_BACKGROUND and CLR_NEUTRAL) are taken from Qt's palette.
constexpr QRgb namedColours[] = {
    qRgb(255, 255, 255), // CLR_WHITE
    qRgb(0, 0, 0),       // CLR_BLACK
    qRgb(0, 0, 0),       // CLR_BACKGROUND (palette)
    qRgb(0, 0, 255),     // CLR_BLUE
    qRgb(255, 0, 0),     // CLR_RED
    qRgb(255, 0, 255),   // CLR_PINK
    qRgb(0, 255, 0),     // CLR_GREEN
    qRgb(0, 255, 255),   // CLR_CYAN
    qRgb(255, 255, 0),   // CLR_YELLOW
    qRgb(0, 0, 0),       // CLR_NEUTRAL (palette)
    qRgb(128, 128, 128), // CLR_DARKGRAY
    qRgb(0, 0, 128),     // CLR_DARKBLUE
    qRgb(128, 0, 0),     // CLR_DARKRED
    qRgb(128, 0, 128),   // CLR_DARKPINK
    qRgb(0, 128, 0),     // CLR_DARKGREEN
    qRgb(0, 128, 128),   // CLR_DARKCYAN
    qRgb(128, 128, 0),   // CLR_BROWN
    qRgb(204, 204, 204), // CLR_PALEGRAY
};
static_assert(std::size(namedColours) == lastColourIndex - firstColourIndex + 1);

std::map<HPS, PresentationSpace>& spaces()
{
    return state().spaces;
}

// The window a presentation space draws into, when it still has an image.
Window* target(const PresentationSpace* ps)
{
    Window* w = find(ps->hwnd);
    return w && w->kind == Kind::Client && !w->backing.isNull() ? w : nullptr;
}

QPoint toQt(const Window* w, const POINTL& p)
{
    return QPoint(p.x, w->backing.height() - 1 - p.y);
}

HPS newPS(Window* w, const QRect& clip)
{
    HPS hps = state().nextPS++;
    PresentationSpace& ps = spaces()[hps];
    ps.hwnd = w->handle;
    ps.clip = clip;
    return hps;
}

void schedulePaint(Window* w)
{
    if (w->paintQueued || w->invalid.isEmpty() || !w->widget)
        return;
    w->paintQueued = true;
    QCoreApplication::postEvent(w->widget, new QEvent(paintRequestEvent), Qt::LowEventPriority);
}

void invalidate(Window* w, const QRegion& qtRegion)
{
    w->invalid |= qtRegion & QRect(QPoint(0, 0), w->backing.size());
    schedulePaint(w);
}

// Shows what a presentation space drew and forgets it.
BOOL endPS(HPS hps)
{
    auto it = spaces().find(hps);
    if (it == spaces().end())
        return BOOL(fail(PMERR_INVALID_HPS));
    Window* w = target(&it->second);
    if (w) {
        if (w->painting == hps)
            closePainter(w);
        if (w->widget && !it->second.drawn.isEmpty())
            w->widget->update(it->second.drawn);
    }
    spaces().erase(it);
    return TRUE;
}

// The space and the image it draws into; false when either is gone.
bool resolve(HPS hps, PresentationSpace** ps, Window** w)
{
    *ps = findPS(hps);
    *w = *ps ? target(*ps) : nullptr;
    return *w != nullptr;
}

// Fills area, within the space's clip, with one opaque colour by writing the
// image's pixels: a band of the overview bars is often one pixel row, where
// a painter's fill costs many times the row itself.
void fill(PresentationSpace& ps, Window& w, const QRect& area, const QColor& colour)
{
    const QRect clipped = area & ps.clip;
    if (clipped.isEmpty())
        return;
    const QRgb pixel = colour.rgb();
    const qsizetype line = w.backing.bytesPerLine();
    uchar* row = w.backing.bits() + clipped.top() * line;
    for (int y = 0; y < clipped.height(); ++y, row += line)
        std::fill_n(reinterpret_cast<QRgb*>(row) + clipped.left(), clipped.width(), pixel);
    ps.drawn |= clipped;
}

// The space's painter on the window's image, clipped to area within the
// space's clip, with the space's colour as its pen; nullptr when nothing of
// area is inside. One painter at a time may paint an image, so another
// space's is closed first.
QPainter* painterFor(HPS hps, PresentationSpace& ps, Window& w, const QRect& area)
{
    const QRect clipped = area & ps.clip;
    if (clipped.isEmpty())
        return nullptr;
    if (w.painting != hps) {
        closePainter(&w);
        ps.painter.begin(&w.backing);
        ps.painterClip = QRect();
        ps.penColour = unsetColour;
        w.painting = hps;
    }
    if (ps.painterClip != clipped) {
        ps.painter.setClipRect(clipped);
        ps.painterClip = clipped;
    }
    if (ps.penColour != ps.colour) {
        ps.painter.setPen(QPen(colourOf(ps.colour), 0));
        ps.penColour = ps.colour;
    }
    ps.drawn |= clipped;
    return &ps.painter;
}

} // namespace

QColor colourOf(LONG index)
{
    if (index == CLR_BACKGROUND)
        return QApplication::palette().color(QPalette::Window);
    if (index < firstColourIndex || index > lastColourIndex || index == CLR_NEUTRAL)
        return QApplication::palette().color(QPalette::WindowText);
    return QColor(namedColours[index - firstColourIndex]);
}

QRect toQt(const Window* w, const RECTL& r)
{
    int height = w->widget ? w->widget->height() : w->backing.height();
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(r.xRight - 1, height - 1 - r.yBottom));
}

RECTL toHost(const Window* w, const QRect& r)
{
    int height = w->widget ? w->widget->height() : w->backing.height();
    if (r.isEmpty())
        return RECTL{0, 0, 0, 0};
    return RECTL{r.left(), height - 1 - r.bottom(), r.right() + 1, height - r.top()};
}

PresentationSpace* findPS(HPS hps)
{
    auto it = spaces().find(hps);
    return it == spaces().end() ? nullptr : &it->second;
}

void releaseWindowPS(HWND hwnd)
{
    if (Window* w = find(hwnd))
        closePainter(w);
    for (auto it = spaces().begin(); it != spaces().end();)
        it = it->second.hwnd == hwnd ? spaces().erase(it) : std::next(it);
}

void closePainter(Window* w)
{
    if (PresentationSpace* ps = findPS(w->painting))
        ps->painter.end();
    w->painting = 0;
}

void resizeBacking(Window* w, const QSize& size, bool redrawAll)
{
    closePainter(w);
    QImage old = w->backing;
    if (size.isEmpty()) {
        w->backing = QImage();
        w->invalid = QRegion();
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(colourOf(CLR_BACKGROUND));
    // Host windows grow from their bottom-left corner: what was painted stays there.
    QRect kept(QPoint(0, size.height() - old.height()), old.size());
    if (!old.isNull()) {
        QPainter painter(&image);
        painter.drawImage(kept.topLeft(), old);
    }
    w->backing = image;
    // A space held over the change draws on at the same host coordinates: one
    // of the whole window covers the new size, a paint's keeps its rectangle.
    const QRect oldAll(QPoint(0, 0), old.size()), newAll(QPoint(0, 0), size);
    for (auto& [handle, ps] : spaces())
        if (ps.hwnd == w->handle)
            ps.clip = ps.clip == oldAll ? newAll : ps.clip.translated(kept.topLeft()) & newAll;
    QRegion all(newAll);
    w->invalid = redrawAll || old.isNull() ? all : (w->invalid.translated(kept.topLeft()) | (all - kept)) & all;
    schedulePaint(w);
}

void paintPending(Window* w)
{
    if (w->invalid.isEmpty())
        return;
    const HWND hwnd = w->handle;
    WinSendMsg(hwnd, WM_PAINT, 0, 0);
    if (testHooks.painted)
        testHooks.painted(hwnd);
}

void drawToScreen(Window* w, QWidget* widget, const QRect& qtRect)
{
    QPainter painter(widget);
    if (w->backing.isNull())
        painter.fillRect(qtRect, colourOf(CLR_BACKGROUND));
    else
        painter.drawImage(qtRect, w->backing, qtRect);
    drawCursor(w, painter);
}

} // namespace host

using namespace host;

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client) {
        if (prclPaint)
            *prclPaint = RECTL{0, 0, 0, 0};
        return fail(PMERR_INVALID_HWND);
    }
    QRect update = w->invalid.boundingRect();
    // Validated here, so anything invalidated while painting is painted next time.
    w->invalid -= update;
    if (prclPaint)
        *prclPaint = toHost(w, update);
    return newPS(w, update);
}

BOOL WinEndPaint(HPS hps)
{
    return endPS(hps);
}

HPS WinGetPS(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client)
        return fail(PMERR_INVALID_HWND);
    return newPS(w, QRect(QPoint(0, 0), w->backing.size()));
}

BOOL WinReleasePS(HPS hps)
{
    return endPS(hps);
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren)
{
    Window* w = find(hwnd);
    if (!w)
        return BOOL(fail(PMERR_INVALID_HWND));
    if (w->kind == Kind::Client) {
        QRect all(QPoint(0, 0), w->backing.size());
        invalidate(w, prcl ? toQt(w, *prcl) : all);
    } else if (w->widget) {
        w->widget->update();
    }
    if (fIncludeChildren)
        for (Window* child : children(hwnd))
            if (child->widget)
                child->widget->update();
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return BOOL(fail(PMERR_INVALID_HWND));
    if (w->kind == Kind::Client)
        paintPending(w);
    return TRUE;
}

LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                     HRGN hrgnUpdate, RECTL* prclUpdate, ULONG rgfsw)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Client || w->backing.isNull())
        return LONG(fail(PMERR_INVALID_HWND));
    QRect all(QPoint(0, 0), w->backing.size());
    QRect scroll = prclScroll ? toQt(w, *prclScroll) & all : all;
    QRect clip = (prclClip ? toQt(w, *prclClip) & all : all) & scroll;
    QPoint offset(dx, -dy); // y grows upward in the host, downward in the image
    QRect moved = scroll.translated(offset) & clip;
    if (!moved.isEmpty()) {
        // Row by row within the image, in the order that reads each row before it is overwritten.
        closePainter(w);
        const qsizetype line = w->backing.bytesPerLine();
        const qsizetype bytes = qsizetype(moved.width()) * pixelBytes;
        uchar* to = w->backing.bits() + moved.top() * line + moved.left() * pixelBytes;
        const uchar* from = to - offset.y() * line - offset.x() * pixelBytes;
        const bool upward = offset.y() > 0; // moving down the image: start at the bottom row
        for (int row = 0; row < moved.height(); ++row) {
            const qsizetype at = (upward ? moved.height() - 1 - row : row) * line;
            std::memmove(to + at, from + at, size_t(bytes));
        }
    }
    // A pending update moves with the pixels it belongs to.
    QRegion pending = w->invalid & scroll;
    w->invalid = (w->invalid - scroll) | (pending.translated(offset) & clip);
    QRegion uncovered = QRegion(clip) - moved;
    if (rgfsw & SW_INVALIDATERGN)
        invalidate(w, uncovered);
    if (prclUpdate)
        *prclUpdate = toHost(w, uncovered.boundingRect());
    if (w->widget)
        w->widget->update(clip);
    return uncovered.isEmpty() ? RGN_NULL : RGN_RECT;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w) || !prcl)
        return BOOL(fail(PMERR_INVALID_HPS));
    fill(*ps, *w, toQt(w, *prcl), colourOf(lColor));
    return TRUE;
}

BOOL GpiErase(HPS hps)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w))
        return BOOL(fail(PMERR_INVALID_HPS));
    fill(*ps, *w, ps->clip, colourOf(CLR_BACKGROUND));
    return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    ps->colour = lColor;
    return TRUE;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    ps->backColour = lColor;
    return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pptlPoint)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps || !pptlPoint)
        return BOOL(fail(PMERR_INVALID_HPS));
    ps->position = *pptlPoint;
    return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w) || !pptlEndPoint)
        return LONG(fail(PMERR_INVALID_HPS));
    QPoint from = toQt(w, ps->position);
    QPoint to = toQt(w, *pptlEndPoint);
    ps->position = *pptlEndPoint;
    // Clipped to the line's own box too: Qt's aliased lines may set a pixel just outside it.
    if (QPainter* painter = painterFor(hps, *ps, *w, QRect(from, to).normalized())) {
        painter->drawLine(from, to);
        painter->drawPoint(to); // both ends belong to the line
    }
    return 1;
}

LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        LONG lCount, PCSZ pchString, const LONG* alAdx)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w) || !pptlStart || lCount < 0 || (lCount > 0 && !pchString))
        return LONG(fail(PMERR_INVALID_HPS));
    QRect all(QPoint(0, 0), w->backing.size());
    QRect box = prclRect ? toQt(w, *prclRect) : all;
    if ((flOptions & CHS_OPAQUE) && prclRect)
        fill(*ps, *w, box, colourOf(ps->backColour));
    const CellFont& font = selectedCells(ps);
    // The host's baseline point is the lowest row of the ascent; Qt's baseline lies one row below it.
    int baseline = w->backing.height() - pptlStart->y;
    QRect extent(pptlStart->x, baseline - font.ascent, font.cellWidth * lCount + font.maxWidth, font.height);
    if (alAdx) {
        LONG width = 0;
        for (LONG i = 0; i < lCount; ++i)
            width += alAdx[i];
        extent.setWidth(width + font.maxWidth);
    }
    QRect area = (flOptions & CHS_CLIP) ? extent & box : extent;
    if (QPainter* painter = painterFor(hps, *ps, *w, area))
        drawCells(*painter, font, pchString, lCount, pptlStart->x, baseline, alAdx);
    return 1;
}
