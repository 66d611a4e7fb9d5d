// Painting. The program draws into a client window's pixels (backing.cpp)
// through presentation spaces; a space opens them at its first drawing and
// closes them at its end. Invalid areas accumulate per window and turn
// into one WM_PAINT when the queue gets round to it (a low-priority event),
// or at once with WinUpdateWindow. Scrolling moves the image's pixels and
// invalidates only what was uncovered. A paint may make tens of thousands
// of calls (a band and a connector of the overview bars each), so solid
// fills and lines write the image's pixels directly, a presentation space
// keeps one painter open for text from its first use to its end, and what
// the space drew reaches the screen as one rectangle when it ends. The
// image has the device pixel ratio of the window's screen while every
// coordinate of the layer stays in device-independent pixels, so text and
// lines are drawn at the screen's own resolution.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QPalette>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

namespace host {

namespace {

constexpr LONG firstColourIndex = CLR_WHITE;
constexpr LONG lastColourIndex = CLR_PALEGRAY;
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
static_assert(std::size(namedColours) == lastColourIndex - firstColourIndex + 1);

std::map<HPS, PresentationSpace>& spaces()
{
    return state().spaces;
}

// The client window w as a space draws into it, with its pixels open for
// the space; nullptr when it has none to draw into.
Window* target(PresentationSpace* ps, Window* w)
{
    if (!ps->open) {
        ps->open = true;
        openPixels(w);
        if (w->drawingSpaces++ == 0)
            hideCursor(w);
    }
    if (w->backing.isNull())
        attachPixels(w); // the window changed in size while the space was open
    return w->backing.isNull() ? nullptr : w;
}

// Ends what a space's first drawing opened.
void closeSpace(PresentationSpace* ps, Window* w)
{
    if (!ps->open)
        return;
    ps->open = false;
    if (--w->drawingSpaces == 0)
        showCursor(w);
    closePixels(w);
}

QPoint toQt(const Window* w, const POINTL& p)
{
    return QPoint(p.x, w->area.height() - 1 - p.y);
}

HPS newPS(Window* w, const QRect& clip)
{
    HPS hps = state().nextPS++;
    PresentationSpace& ps = spaces()[hps];
    ps.hwnd = w->handle;
    ps.clip = clip;
    return hps;
}

void invalidate(Window* w, const QRegion& qtRegion)
{
    w->invalid |= qtRegion & QRect(QPoint(0, 0), w->area);
    schedulePaint(w);
}

// Shows what a presentation space drew and forgets it.
BOOL endPS(HPS hps)
{
    auto it = spaces().find(hps);
    if (it == spaces().end())
        return BOOL(fail(PMERR_INVALID_HPS));
    Window* w = find(it->second.hwnd);
    if (w && w->kind == Kind::Client) {
        if (w->painting == hps)
            closePainter(w);
        closeSpace(&it->second, w);
        // What Qt paints now it flushes without being asked.
        QRegion drawn(it->second.drawn);
        if (w->qtPaint)
            drawn -= *w->qtPaint;
        if (w->widget && !drawn.isEmpty())
            w->widget->update(drawn);
    }
    spaces().erase(it);
    return TRUE;
}

// The space and the window it draws into; false when either is gone. *w
// is null while the window has no pixels (it is hidden): drawing then
// succeeds and shows nothing.
bool resolve(HPS hps, PresentationSpace** ps, Window** w)
{
    *ps = findPS(hps);
    Window* window = *ps ? find((*ps)->hwnd) : nullptr;
    if (!window || window->kind != Kind::Client)
        return false;
    *w = target(*ps, window);
    return true;
}

// Fills area, within the space's clip, with one opaque colour by writing the
// image's pixels: a band of the overview bars is often one pixel row, where
// a painter's fill costs many times the row itself.
void fill(PresentationSpace& ps, Window& w, const QRect& area, const QColor& colour)
{
    const QRect clipped = area & ps.clip;
    if (clipped.isEmpty())
        return;
    const QRect pixels = toDevice(&w, clipped);
    const QRgb pixel = colour.rgb();
    const qsizetype line = w.backing.bytesPerLine();
    uchar* row = w.backing.bits() + pixels.top() * line;
    for (int y = 0; y < pixels.height(); ++y, row += line)
        std::fill_n(reinterpret_cast<QRgb*>(row) + pixels.left(), pixels.width(), pixel);
    ps.drawn |= clipped;
}

// The space's painter on the window's image, clipped to area within the
// space's clip, with pen as its pen; nullptr when nothing of area is
// inside. One painter at a time may paint an image, so another space's is
// closed first.
QPainter* painterFor(HPS hps, PresentationSpace& ps, Window& w, const QRect& area, const QColor& pen)
{
    const QRect clipped = area & ps.clip;
    if (clipped.isEmpty())
        return nullptr;
    if (w.painting != hps) {
        closePainter(&w);
        ps.painter.begin(&w.backing);
        ps.painterClip = QRect();
        ps.penSet = false;
        w.painting = hps;
    }
    if (ps.painterClip != clipped) {
        ps.painter.setClipRect(clipped);
        ps.painterClip = clipped;
    }
    if (!ps.penSet || ps.pen != pen.rgb()) {
        ps.painter.setPen(pen);
        ps.pen = pen.rgb();
        ps.penSet = true;
    }
    ps.drawn |= clipped;
    return &ps.painter;
}

// The fifth root by Newton's method, from above, where it only descends.
constexpr double fifthRoot(double a)
{
    double y = a < 1 ? 1.0 : a;
    for (int step = 0; step < 64; ++step)
        y -= (y * y * y * y * y - a) / (5 * y * y * y * y);
    return y;
}

// sRGB's channel values made linear: v / 12.92 up to 0.04045, beyond it
// ((v + 0.055) / 1.055)^2.4, that is x^2 times the fifth root of x^2. A
// table the compiler makes: a call of pow would bring pages of the maths
// library into memory for a few colours.
constexpr auto linearChannel = [] {
    std::array<double, 256> table{};
    for (int channel = 0; channel < 256; ++channel) {
        const double v = channel / 255.0;
        const double x = (v + 0.055) / 1.055;
        table[size_t(channel)] = v <= 0.04045 ? v / 12.92 : x * x * fifthRoot(x * x);
    }
    return table;
}();

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour)
{
    return 0.2126 * linearChannel[size_t(colour.red())] + 0.7152 * linearChannel[size_t(colour.green())] +
           0.0722 * linearChannel[size_t(colour.blue())];
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour the space was given: an index, or 0xRRGGBB in a space taking RGB.
QColor spaceColour(const PresentationSpace& ps, LONG value)
{
    return ps.rgb ? QColor(QRgb(ULONG(value) & 0xFFFFFF)) : colourOf(value);
}

// Lines are drawn on the window background (the connectors between the
// overview bars). The named colours were chosen for a light background; in
// a dark desktop theme one too close to the background, as the dark ones
// are, is moved toward the palette's text colour until it stands out as a
// graphic must (a contrast ratio of 3). A light theme draws them as they are.
QColor lineColour(const QColor& colour)
{
    constexpr double visible = 3.0;
    constexpr int steps = 8;
    const QColor background = colourOf(CLR_BACKGROUND);
    const QColor text = colourOf(CLR_NEUTRAL);
    // A paint draws its lines in a few colours: the last answer is kept.
    static QRgb lastColour, lastBackground, lastText;
    static QColor lastMixed;
    if (lastMixed.isValid() && lastColour == colour.rgb() && lastBackground == background.rgb() &&
        lastText == text.rgb())
        return lastMixed;
    lastColour = colour.rgb();
    lastBackground = background.rgb();
    lastText = text.rgb();
    QColor& mixed = lastMixed;
    mixed = colour;
    const bool dark = luminance(text) > luminance(background);
    for (int step = 1; dark && step <= steps && contrast(mixed, background) < visible; ++step)
        mixed = QColor::fromRgbF(colour.redF() + (text.redF() - colour.redF()) * step / steps,
                                 colour.greenF() + (text.greenF() - colour.greenF()) * step / steps,
                                 colour.blueF() + (text.blueF() - colour.blueF()) * step / steps);
    return mixed;
}

// The lines between the pairs of points (a last odd point ends none), within
// the space's clip, in the line colour of the space's colour.
void strokeLines(PresentationSpace& ps, Window& w, const POINTL* points, LONG count)
{
    if (count < 2)
        return;
    // The overview draws thousands of lines a paint: their box is kept as
    // plain bounds rather than a union of rectangles.
    const LONG used = count / 2 * 2; // a last odd point ends no line
    QVarLengthArray<QPoint, 256> ends(used);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (LONG i = 0; i < used; ++i) {
        const QPoint end = toQt(&w, points[i]);
        ends[i] = end;
        left = std::min(left, end.x());
        right = std::max(right, end.x());
        top = std::min(top, end.y());
        bottom = std::max(bottom, end.y());
    }
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)) & ps.clip;
    if (box.isEmpty())
        return;
    drawLines(w.backing, toDevice(&w, ps.clip), ends.constData(), int(ends.size() / 2), lineColour(spaceColour(ps, ps.colour)).rgb());
    ps.drawn |= box;
}

} // namespace

void schedulePaint(Window* w)
{
    if (w->paintQueued || w->invalid.isEmpty() || !w->widget)
        return;
    w->paintQueued = true;
    QCoreApplication::postEvent(w->widget, new QEvent(paintRequestEvent), Qt::LowEventPriority);
}

QColor colourOf(LONG index)
{
    if (index == CLR_BACKGROUND)
        return QApplication::palette().color(QPalette::Window);
    if (index < firstColourIndex || index > lastColourIndex || index == CLR_NEUTRAL)
        return QApplication::palette().color(QPalette::WindowText);
    return QColor(namedColours[index - firstColourIndex]);
}

QColor presColour(LONG value, bool rgb)
{
    return rgb ? QColor(QRgb(ULONG(value) & 0xFFFFFF)) : colourOf(value);
}

QColor legibleOn(const QColor& background)
{
    constexpr double legible = 4.5;
    const QColor text = colourOf(CLR_NEUTRAL);
    if (contrast(text, background) >= legible)
        return text;
    return contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor changedShade(const QColor& background)
{
    // Told apart from the background at a glance: a contrast ratio of 1.3
    // at least, with some room. The same hue, more saturated and darker on
    // a light background, lighter on a dark one, in as small a step as does.
    constexpr double apart = 1.4;
    constexpr int steps = 20;
    const bool light = contrast(Qt::black, background) >= contrast(Qt::white, background);
    float hue, saturation, value, alpha;
    background.getHsvF(&hue, &saturation, &value, &alpha);
    QColor shade = background;
    for (int step = 1; step <= steps && contrast(shade, background) < apart; ++step) {
        const float t = float(step) / steps;
        const float s = saturation + (1 - saturation) * t * 0.5f;
        const float v = light ? value * (1 - 0.6f * t) : value + (1 - value) * 0.7f * t;
        shade = QColor::fromHsvF(hue, s, v);
    }
    return shade;
}

int deviceEdge(int edge, qreal ratio)
{
    return int(std::ceil(edge * ratio - 0.5));
}

QRect toDevice(const Window* w, const QRect& r)
{
    const qreal ratio = w->backing.devicePixelRatio();
    if (ratio == 1.0)
        return r & w->backing.rect();
    const QPoint topLeft(deviceEdge(r.left(), ratio), deviceEdge(r.top(), ratio));
    const QPoint bottomRight(deviceEdge(r.right() + 1, ratio) - 1, deviceEdge(r.bottom() + 1, ratio) - 1);
    return QRect(topLeft, bottomRight) & w->backing.rect();
}

QRect toQt(const Window* w, const RECTL& r)
{
    int height = w->widget ? w->widget->height() : w->area.height();
    return QRect(QPoint(r.xLeft, height - r.yTop), QPoint(r.xRight - 1, height - 1 - r.yBottom));
}

RECTL toHost(const Window* w, const QRect& r)
{
    int height = w->widget ? w->widget->height() : w->area.height();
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
    Window* w = find(hwnd);
    if (w)
        closePainter(w);
    for (auto it = spaces().begin(); it != spaces().end();) {
        if (it->second.hwnd != hwnd) {
            ++it;
            continue;
        }
        if (w)
            closeSpace(&it->second, w);
        it = spaces().erase(it);
    }
}

void closePainter(Window* w)
{
    if (PresentationSpace* ps = findPS(w->painting))
        ps->painter.end();
    w->painting = 0;
}

void paintPending(Window* w)
{
    // A hidden window keeps what is invalid until it is shown.
    if (w->invalid.isEmpty() || !w->widget || !w->widget->isVisible())
        return;
    const HWND hwnd = w->handle;
    WinSendMsg(hwnd, WM_PAINT, 0, 0);
    testseam::painted(hwnd);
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
    return newPS(w, QRect(QPoint(0, 0), w->area));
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
        QRect all(QPoint(0, 0), w->area);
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
    if (!w || w->kind != Kind::Client || w->area.isEmpty())
        return LONG(fail(PMERR_INVALID_HWND));
    QRect all(QPoint(0, 0), w->area);
    QRect scroll = prclScroll ? toQt(w, *prclScroll) & all : all;
    QRect clip = (prclClip ? toQt(w, *prclClip) & all : all) & scroll;
    QPoint offset(dx, -dy); // y grows upward in the host, downward in the image
    QRect moved = scroll.translated(offset) & clip;
    const bool open = openPixels(w);
    // Pixels move by whole device pixels only; at a ratio that would leave
    // them between two, what they showed is drawn anew. A window with
    // nothing to draw into has nothing to move.
    const qreal ratio = w->backing.devicePixelRatio();
    const QPointF deviceOffset = QPointF(offset) * ratio;
    if (!open || deviceOffset != QPointF(deviceOffset.toPoint()))
        moved = QRect();
    if (!moved.isEmpty()) {
        // Row by row within the image, in the order that reads each row before
        // it is overwritten; the cursor stays where it is.
        closePainter(w);
        if (w->drawingSpaces == 0)
            hideCursor(w);
        const QRect target = toDevice(w, moved);
        const QPoint by = deviceOffset.toPoint();
        const qsizetype line = w->backing.bytesPerLine();
        const qsizetype bytes = qsizetype(target.width()) * pixelBytes;
        uchar* to = w->backing.bits() + target.top() * line + target.left() * pixelBytes;
        const uchar* from = to - by.y() * line - by.x() * pixelBytes;
        const bool upward = by.y() > 0; // moving down the image: start at the bottom row
        for (int row = 0; row < target.height(); ++row) {
            const qsizetype at = (upward ? target.height() - 1 - row : row) * line;
            std::memmove(to + at, from + at, size_t(bytes));
        }
        if (w->drawingSpaces == 0)
            showCursor(w);
    }
    closePixels(w);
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
    if (w)
        fill(*ps, *w, toQt(w, *prcl), spaceColour(*ps, lColor));
    return TRUE;
}

BOOL GpiErase(HPS hps)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w))
        return BOOL(fail(PMERR_INVALID_HPS));
    if (w)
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

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG, LONG lCount, const LONG*)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    // Only the two whole-table switches: no entries of a table of the program's own.
    if (!(flOptions & LCOL_RESET) || lCount != 0 || (lFormat != LCOLF_RGB && lFormat != LCOLF_DEFAULT))
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    ps->rgb = lFormat == LCOLF_RGB;
    return TRUE;
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG lColorIndex)
{
    const PresentationSpace* ps = hps == NULLHANDLE ? nullptr : findPS(hps);
    if (hps != NULLHANDLE && !ps) {
        fail(PMERR_INVALID_HPS);
        return GPI_ALTERROR;
    }
    return LONG(((ps ? spaceColour(*ps, lColorIndex) : colourOf(lColorIndex)).rgb()) & 0xFFFFFF);
}

BOOL GpiSetBackShade(HPS hps, LONG lShade)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    ps->backShade = lShade;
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
    const POINTL ends[2] = {ps->position, *pptlEndPoint};
    ps->position = *pptlEndPoint;
    if (w)
        strokeLines(*ps, *w, ends, 2);
    return 1;
}

LONG GpiPolyLineDisjoint(HPS hps, LONG lCount, const POINTL* aptlPoints)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w) || lCount < 0 || (lCount > 0 && !aptlPoints))
        return LONG(fail(PMERR_INVALID_HPS));
    if (lCount > 0)
        ps->position = aptlPoints[lCount - 1];
    if (w)
        strokeLines(*ps, *w, aptlPoints, lCount);
    return 1;
}

LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                        LONG lCount, PCSZ pchString, const LONG* alAdx)
{
    PresentationSpace* ps;
    Window* w;
    if (!resolve(hps, &ps, &w) || !pptlStart || lCount < 0 || (lCount > 0 && !pchString))
        return LONG(fail(PMERR_INVALID_HPS));
    if (!w)
        return 1;
    QRect all(QPoint(0, 0), w->area);
    QRect box = prclRect ? toQt(w, *prclRect) : all;
    // Clipped to its rectangle, an opaque string draws on that colour alone,
    // and leaves the filling of the cells it covers with tiles to them.
    const QColor painted = spaceColour(*ps, ps->backColour);
    const QColor background = ps->backShade == SHADE_CHANGED ? changedShade(painted) : painted;
    const bool onBackground = (flOptions & CHS_OPAQUE) && (flOptions & CHS_CLIP) && prclRect;
    if ((flOptions & CHS_OPAQUE) && prclRect && !onBackground)
        fill(*ps, *w, box, background);
    CellFont& font = selectedCells(ps);
    // The host's baseline point is the lowest row of the ascent; Qt's baseline lies one row below it.
    int baseline = w->area.height() - pptlStart->y;
    QRect extent(pptlStart->x, baseline - font.ascent, font.cellWidth * lCount + font.maxWidth,
                 font.ascent + rowDescent(font, w->backing.devicePixelRatio()));
    if (alAdx) {
        LONG width = 0;
        for (LONG i = 0; i < lCount; ++i)
            width += alAdx[i];
        extent.setWidth(width + font.maxWidth);
    }
    QRect area = (flOptions & CHS_CLIP) ? extent & box : extent;
    QPainter* painter = painterFor(hps, *ps, *w, area, spaceColour(*ps, ps->colour));
    if (!painter) {
        if (onBackground)
            fill(*ps, *w, box, background);
        return 1;
    }
    const auto fillPart = [ps, w, &background](const QRect& part) { fill(*ps, *w, part, background); };
    drawCells(*painter, font, pchString, lCount, pptlStart->x, baseline, alAdx,
              onBackground ? CellClip{ps->painterClip, &background, box & ps->clip, fillPart}
                           : CellClip{ps->painterClip, nullptr, QRect(), nullptr});
    return 1;
}
