// Painting. Every client window keeps a backing image of its size; the
// program draws into it through presentation spaces, and Qt's paint event
// only copies it to the screen. Invalid areas accumulate per window and turn
// into one WM_PAINT when the queue gets round to it (a low-priority event),
// or at once with WinUpdateWindow. Scrolling moves the image's pixels and
// invalidates only what was uncovered.
#include "shell/host/layer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

namespace host {

namespace {

// The first and last index that namedColours covers; colourOf subtracts the first to get a
// position in the array.
constexpr LONG firstColourIndex = CLR_WHITE;
constexpr LONG lastColourIndex = CLR_PALEGRAY;
// Starting above 0 keeps the null handle from ever naming the first spaces.
constexpr HPS firstPSHandle = 0x100;
// The two results WinScrollWindow gives: nothing uncovered, or something uncovered, whatever its
// shape.
constexpr LONG RGN_NULL = 1;
constexpr LONG RGN_RECT = 2;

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
// From -2 to 15 there are 18 entries. A missing or extra row would shift each colour after it; two
// rows swapped are not noticed here.
static_assert(std::size(namedColours) == lastColourIndex - firstColourIndex + 1);

// The open presentation spaces by handle. A std::map leaves its other elements in place when one
// is added or erased, so a pointer from findPS holds until that space itself is erased.
std::map<HPS, PresentationSpace>& spaces()
{
    static std::map<HPS, PresentationSpace> table;
    return table;
}

// Counts upward and does not go back to released numbers, so an old handle is not found instead of
// naming a newer space.
HPS nextPS = firstPSHandle;

// The window a presentation space draws into, when it still has an image.
Window* target(const PresentationSpace* ps)
{
    // The window is looked up by handle at each use, because a space keeps no pointer that could
    // outlive the window.
    Window* w = find(ps->hwnd);
    return w && w->kind == Kind::Client && !w->backing.isNull() ? w : nullptr;
}

// Converts a point, which names a pixel: in an image 100 high, host y 0 is row 99 and y 99 is row
// 0. Rectangles have their own overload, since their top and right edges are exclusive.
QPoint toQt(const Window* w, const POINTL& p)
{
    return QPoint(p.x, w->backing.height() - 1 - p.y);
}

// Only the window and clip are set; colours, position and font start from PresentationSpace's own
// defaults. The clip is fixed here and does not follow a later change of the window's size.
HPS newPS(Window* w, const QRect& clip)
{
    HPS hps = nextPS++;
    PresentationSpace& ps = spaces()[hps];
    ps.hwnd = w->handle;
    ps.clip = clip;
    return hps;
}

// While paintQueued is set, further areas simply join w->invalid and are covered by the event
// already waiting, so many small invalidations lead to one paint.
void schedulePaint(Window* w)
{
    if (w->paintQueued || w->invalid.isEmpty() || !w->widget)
        return;
    w->paintQueued = true;
    // Qt takes ownership of the event and deletes it after delivery, so it must come from new.
    QCoreApplication::postEvent(w->widget, new QEvent(paintRequestEvent), Qt::LowEventPriority);
}

// The region is in image coordinates and is cut to the image, so an area wholly outside adds
// nothing.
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
    // When the window or its image has gone there is nothing to show, but the space is still
    // removed and the call succeeds.
    Window* w = target(&it->second);
    if (w && w->widget && !it->second.drawn.isEmpty())
        w->widget->update(it->second.drawn);
    // Erased last, because the drawn area is read through the iterator that this invalidates.
    spaces().erase(it);
    return TRUE;
}

// Runs a drawing step on the backing image, clipped to the space's clip rectangle.
template <typename Draw>
BOOL draw(HPS hps, const QRect& area, Draw&& step)
{
    // Each Gpi or fill call goes through here, so the handle check, the clipping and the record of
    // what was drawn are kept in one place.
    PresentationSpace* ps = findPS(hps);
    Window* w = ps ? target(ps) : nullptr;
    if (!w)
        return BOOL(fail(PMERR_INVALID_HPS));
    QRect clipped = area.intersected(ps->clip);
    // Drawing that falls wholly outside the clip is a success with nothing to do; callers report
    // failure only for a bad handle or a window without an image.
    if (clipped.isEmpty())
        return TRUE;
    // The painter lives for one step only, so none is still active on the image when it is
    // scrolled or replaced by a resize.
    QPainter painter(&w->backing);
    painter.setClipRect(clipped);
    step(painter, *ps, *w, clipped);
    // Records the whole clipped rectangle and not the pixels touched; endPS hands the sum to Qt.
    ps->drawn |= clipped;
    return TRUE;
}

// Whole runs of a fixed-pitch font can be drawn at once when its advance is
// exactly one cell; otherwise each character is placed in its own cell.
void drawCells(QPainter& painter, const QFont& font, const QString& cells, int x, int baseline,
               int cellWidth, const LONG* increments)
{
    painter.setFont(font);
    QFontMetricsF metrics(font);
    // The fractional advance is compared with the whole-pixel cell. With an advance of 7.6 and
    // cells of 8, a run of ten characters would end 4 pixels short, so such a font is placed
    // character by character.
    bool exact = !increments && metrics.horizontalAdvance(QLatin1Char('x')) == cellWidth;
    int position = x;
    for (int i = 0; i < cells.size();) {
        int advance = increments ? increments[i] : cellWidth;
        // A blank here only moves the position and paints nothing, so the background must already
        // be right. Blanks inside a run are passed to drawText with it.
        if (cells[i] == QLatin1Char(' ')) {
            position += advance;
            ++i;
            continue;
        }
        int run = 1;
        // Only characters below 0x7F are joined. Others may come from a substitute font with a
        // different width, so each is drawn alone at the start of its cell.
        if (exact)
            while (i + run < cells.size() && cells[i + run].unicode() < 0x7F && cells[i].unicode() < 0x7F)
                ++run;
        painter.drawText(QPoint(position, baseline), cells.mid(i, run));
        position += advance * run;
        i += run;
    }
}

} // namespace

// Turns an index into a colour when drawing happens, so the palette entries follow Qt's current
// palette. Index 1, blue, is found at 1 - (-2) = 3; an index out of range gives the window text
// colour, as CLR_NEUTRAL does.
QColor colourOf(LONG index)
{
    if (index == CLR_BACKGROUND)
        return QApplication::palette().color(QPalette::Window);
    if (index < firstColourIndex || index > lastColourIndex || index == CLR_NEUTRAL)
        return QApplication::palette().color(QPalette::WindowText);
    return QColor(namedColours[index - firstColourIndex]);
}

// The host's top and right edges are exclusive, while QRect's second corner is inclusive. At
// height 100, left 10, bottom 20, right 30, top 50 becomes the corners (10, 50) and (29, 79),
// which is 20 wide and 30 high.
QRect toQt(const Window* w, const RECTL& r)
{
    int height = w->widget ? w->widget->height() : w->backing.height();
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(r.xRight - 1, height - 1 - r.yBottom));
}

// The inverse of toQt: corners (10, 50) and (29, 79) at height 100 give back left 10, bottom 20,
// right 30, top 50. An empty rectangle becomes all zeros.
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

// Drops each space of the window without showing what it drew. erase returns the next element, so
// the loop advances only when nothing was erased.
void releaseWindowPS(HWND hwnd)
{
    for (auto it = spaces().begin(); it != spaces().end();)
        it = it->second.hwnd == hwnd ? spaces().erase(it) : std::next(it);
}

void resizeBacking(Window* w, const QSize& size, bool redrawAll)
{
    QImage old = w->backing;
    // A window with no area has no image; drawing into it then fails until a later resize makes
    // one.
    if (size.isEmpty()) {
        w->backing = QImage();
        w->invalid = QRegion();
        return;
    }
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before the old picture is copied over
    // part of it.
    image.fill(colourOf(CLR_BACKGROUND));
    // Host windows grow from their bottom-left corner: what was painted stays there.
    QRect kept(QPoint(0, size.height() - old.height()), old.size());
    // Growing from 100 to 150 rows puts the old picture at row 50; shrinking to 80 puts it at row
    // -20, which cuts off its top 20 rows.
    if (!old.isNull()) {
        QPainter painter(&image);
        painter.drawImage(kept.topLeft(), old);
    }
    w->backing = image;
    QRegion all(QRect(QPoint(0, 0), size));
    // Without a full redraw, areas still waiting for paint shift with the old picture, and
    // whatever it does not cover is added: rows 0 to 49 in the growing case. The final & drops
    // what lies outside the new size.
    w->invalid = redrawAll || old.isNull() ? all : (w->invalid.translated(kept.topLeft()) | (all - kept)) & all;
    schedulePaint(w);
}

// Sends the message directly, so painting is finished on return. The invalid area is emptied by
// WinBeginPaint and not here.
void paintPending(Window* w)
{
    if (!w->invalid.isEmpty())
        WinSendMsg(w->handle, WM_PAINT, 0, 0);
}

void drawToScreen(Window* w, QWidget* widget, const QRect& qtRect)
{
    QPainter painter(widget);
    if (w->backing.isNull())
        painter.fillRect(qtRect, colourOf(CLR_BACKGROUND));
    else
        painter.drawImage(qtRect, w->backing, qtRect);
    // The cursor goes on the widget, over the copied picture, and never into the image, so
    // scrolling does not drag a copy of it along.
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
    // Separate invalid areas are painted as the one rectangle around them. With nothing invalid
    // the rectangle is empty, but the caller still gets a space that it must end.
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

// Gives a space for drawing outside WM_PAINT, clipped to the whole image. The invalid area is left
// as it is, so a pending paint still comes.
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
    // Only client windows have an invalid area of their own, and a null rectangle means all of it.
    // Other windows are redrawn whole by Qt, whatever rectangle was given.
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
    // The clip is kept inside the scrolled area, so pixels outside that area are never touched.
    QRect clip = (prclClip ? toQt(w, *prclClip) & all : all) & scroll;
    QPoint offset(dx, -dy); // y grows upward in the host, downward in the image
    // The part of the clip that receives moved pixels. At 100 rows and dy = 20 the offset is -20:
    // rows 20 to 99 move to rows 0 to 79, and rows 80 to 99 are uncovered. A scroll further than
    // the clip's size leaves this empty and uncovers the whole clip.
    QRect moved = scroll.translated(offset) & clip;
    if (!moved.isEmpty()) {
        // Copied out first, because source and destination usually overlap in the same image.
        QImage source = w->backing.copy(moved.translated(-offset));
        QPainter painter(&w->backing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(moved.topLeft(), source);
    }
    // A pending update moves with the pixels it belongs to.
    QRegion pending = w->invalid & scroll;
    w->invalid = (w->invalid - scroll) | (pending.translated(offset) & clip);
    QRegion uncovered = QRegion(clip) - moved;
    // Without SW_INVALIDATERGN no paint is scheduled, and the caller has to fill the uncovered
    // part itself, from prclUpdate.
    if (rgfsw & SW_INVALIDATERGN)
        invalidate(w, uncovered);
    if (prclUpdate)
        *prclUpdate = toHost(w, uncovered.boundingRect());
    // The whole clip is shown again, since the moved pixels changed on screen too, though only the
    // uncovered part needs painting.
    if (w->widget)
        w->widget->update(clip);
    return uncovered.isEmpty() ? RGN_NULL : RGN_RECT;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
    PresentationSpace* ps = findPS(hps);
    Window* w = ps ? find(ps->hwnd) : nullptr;
    if (!w || !prcl)
        return BOOL(fail(PMERR_INVALID_HPS));
    return draw(hps, toQt(w, *prcl), [lColor](QPainter& painter, PresentationSpace&, Window&, const QRect& area) {
        painter.fillRect(area, colourOf(lColor));
    });
}

// Erases the clip only, so in a space from WinBeginPaint the area outside the update rectangle
// keeps its picture.
BOOL GpiErase(HPS hps)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    return draw(hps, ps->clip, [](QPainter& painter, PresentationSpace&, Window&, const QRect& area) {
        painter.fillRect(area, colourOf(CLR_BACKGROUND));
    });
}

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    // The index is stored unchecked and turned into a colour by colourOf at each drawing call.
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
    PresentationSpace* ps = findPS(hps);
    Window* w = ps ? target(ps) : nullptr;
    if (!w || !pptlEndPoint)
        return LONG(fail(PMERR_INVALID_HPS));
    QPoint from = toQt(w, ps->position);
    QPoint to = toQt(w, *pptlEndPoint);
    // The end becomes the next line's start, even when this one is clipped away, so successive
    // calls draw a connected path.
    ps->position = *pptlEndPoint;
    QRect area = QRect(from, to).normalized();
    BOOL done = draw(hps, area, [from, to](QPainter& painter, PresentationSpace& space, Window&, const QRect&) {
        QColor colour = colourOf(space.colour);
        // Width 0 is Qt's cosmetic pen, always one pixel wide.
        painter.setPen(QPen(colour, 0));
        painter.drawLine(from, to);
        painter.drawPoint(to); // both ends belong to the line
    });
    return done ? 1 : GPI_ERROR;
}

LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        LONG lCount, PCSZ pchString, const LONG* alAdx)
{
    PresentationSpace* ps = findPS(hps);
    Window* w = ps ? target(ps) : nullptr;
    if (!w || !pptlStart || lCount < 0 || (lCount > 0 && !pchString))
        return LONG(fail(PMERR_INVALID_HPS));
    QRect all(QPoint(0, 0), w->backing.size());
    QRect box = prclRect ? toQt(w, *prclRect) : all;
    // The background fills the whole rectangle before the text, also where no character falls, so
    // a call with lCount 0 simply clears it.
    if ((flOptions & CHS_OPAQUE) && prclRect) {
        draw(hps, box, [](QPainter& painter, PresentationSpace& space, Window&, const QRect& area) {
            painter.fillRect(area, colourOf(space.backColour));
        });
    }
    QFont font = selectedFont(ps);
    QFontMetrics metrics(font);
    int cellWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    QString cells = cellText(pchString, lCount);
    // The host's baseline point is the lowest row of the ascent; Qt's baseline lies one row below it.
    int baseline = w->backing.height() - pptlStart->y;
    // An extra maxWidth leaves room for a last glyph wider than its cell: five cells of 8 with a
    // maxWidth of 12 give 52.
    QRect extent(pptlStart->x, baseline - metrics.ascent(), cellWidth * lCount + metrics.maxWidth(),
                 metrics.height());
    // With given advances the width is their sum, so 8, 16 and 8 give 32 plus maxWidth. The array
    // must have an entry for each of the lCount characters.
    if (alAdx) {
        LONG width = 0;
        for (LONG i = 0; i < lCount; ++i)
            width += alAdx[i];
        extent.setWidth(width + metrics.maxWidth());
    }
    // Without CHS_CLIP the text may run past the rectangle; the space's own clip still applies in
    // draw.
    QRect area = (flOptions & CHS_CLIP) ? extent & box : extent;
    BOOL done = draw(hps, area, [&](QPainter& painter, PresentationSpace& space, Window&, const QRect&) {
        painter.setPen(colourOf(space.colour));
        drawCells(painter, font, cells, pptlStart->x, baseline, cellWidth, alAdx);
    });
    return done ? 1 : GPI_ERROR;
}
