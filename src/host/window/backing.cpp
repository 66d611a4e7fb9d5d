// Where a client window's pixels live. A shown client draws straight into
// its part of the top-level window's backing store, the image Qt flushes to
// the screen, so that the pixels are held once and not also in an image of
// the client's own. The store is written between a beginPaint and its
// endPaint: the layer's own, or Qt's while it paints the window. Qt gives
// the store new memory when the window changes size or screen; the client
// is then painted anew. A hidden client has no pixels: it is painted whole
// when shown. One whose store is no image of 32-bit pixels at the screen's
// device pixel ratio keeps an image of its own, which its paint events copy.
//
// Only public Qt calls are used, in the way Qt itself uses them. The store's
// paintDevice() is, on the raster platforms (xcb, offscreen, wayland), the
// QImage Qt flushes; its bits() are what QPainter takes when it begins on
// the store, and since nothing else holds that image they are its own
// memory. The client's view is a QImage over them, used only between a
// beginPaint and its endPaint, while the device is valid, and looked up
// again at each: memory that moved (a store made anew, or an image that was
// shared and so copied by bits()) is painted whole. A store that is no such
// image leaves the client an image of its own.
#include "host/window/layer.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>

#include <cmath>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace host {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif

// The store of a shown window's pixels.
QBackingStore* storeOf(const Window* w)
{
    if (!w->widget || !w->widget->isVisible())
        return nullptr;
    return w->widget->window()->backingStore();
}

// Brings a new store's pages in with one call rather than a fault each,
// which on a virtual machine costs some 10 us a page (1,300 pages for a
// window of 1536 x 864). Only a way to be faster: where the system cannot,
// the pages come in as they are written.
void populate(const QImage& view)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<uintptr_t>(view.constBits()) & ~(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(view.constScanLine(view.height() - 1)) +
                     size_t(view.width()) * pixelBytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

bool drawable(const QImage* image)
{
    return image && !image->isNull() &&
           (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied);
}

QRect allOf(const Window* w)
{
    return QRect(QPoint(0, 0), w->area);
}

// The window's own image, made when it has none of its size and ratio:
// drawn anew then. A hidden window has no pixels: it is painted anew when
// it is shown.
void useOwnImage(Window* w)
{
    if (!w->widget || !w->widget->isVisible()) {
        closePainter(w);
        w->backing = QImage();
        w->storeView = false;
        w->cursor.inverted = false;
        return;
    }
    const qreal ratio = w->widget->devicePixelRatioF();
    const QSize size(deviceEdge(w->area.width(), ratio), deviceEdge(w->area.height(), ratio));
    if (!w->storeView && w->backing.size() == size && w->backing.devicePixelRatio() == ratio)
        return;
    closePainter(w);
    w->storeView = false;
    w->cursor.inverted = false;
    if (w->area.isEmpty()) {
        w->backing = QImage();
        return;
    }
    w->backing = QImage(size, QImage::Format_RGB32);
    w->backing.setDevicePixelRatio(ratio);
    w->backing.fill(colourOf(CLR_BACKGROUND));
    w->invalid = allOf(w);
    schedulePaint(w);
}

} // namespace

// A view of other memory than before means the store was made anew and no
// longer shows the window. An own image of the same pixels is handed over
// to the store.
void attachPixels(Window* w)
{
    QBackingStore* store = w->qtPaint || w->storeBegun ? storeOf(w) : nullptr;
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!drawable(image) || w->area.isEmpty()) {
        useOwnImage(w);
        return;
    }
    const qreal ratio = w->widget->devicePixelRatioF();
    // A store that does not have the window's device pixels (one that leaves
    // the screen's ratio to whoever draws it) cannot be drawn into as is.
    const QWidget* top = w->widget->window();
    if (std::abs(image->width() - top->width() * ratio) > 1 || std::abs(image->height() - top->height() * ratio) > 1) {
        useOwnImage(w);
        return;
    }
    const QPoint origin = w->widget->mapTo(top, QPoint(0, 0));
    const QRect part(QPoint(deviceEdge(origin.x(), ratio), deviceEdge(origin.y(), ratio)),
                     QSize(deviceEdge(w->area.width(), ratio), deviceEdge(w->area.height(), ratio)));
    const QRect shown = part & image->rect();
    if (shown.topLeft() != part.topLeft()) {
        useOwnImage(w);
        return;
    }
    const qsizetype line = image->bytesPerLine();
    uchar* first = image->bits() + shown.top() * line + shown.left() * pixelBytes;
    if (w->storeView && w->backing.constBits() == first && w->backing.size() == shown.size() &&
        w->backing.bytesPerLine() == line && w->backing.devicePixelRatio() == ratio)
        return;
    closePainter(w);
    QImage view(first, shown.width(), shown.height(), line, image->format());
    view.setDevicePixelRatio(ratio);
    const bool handOver = !w->storeView && w->backing.size() == view.size() && w->backing.devicePixelRatio() == ratio;
    if (handOver) {
        for (int y = 0; y < view.height(); ++y)
            std::memcpy(view.scanLine(y), w->backing.constScanLine(y), size_t(view.width()) * pixelBytes);
    } else {
        populate(view);
        view.fill(colourOf(CLR_BACKGROUND));
        w->cursor.inverted = false;
        w->invalid = allOf(w);
        schedulePaint(w);
    }
    w->backing = view;
    w->storeView = true;
}

bool openPixels(Window* w)
{
    if (w->pixelsOpen++ == 0 && !w->qtPaint) {
        if (QBackingStore* store = storeOf(w)) {
            QWidget* top = w->widget->window();
            // A store Qt has not yet sized for its window is sized here, and
            // everything in the window is painted into it anew.
            if (store->size() != top->size()) {
                store->resize(top->size());
                top->update();
            }
            store->beginPaint(QRect(w->widget->mapTo(top, QPoint(0, 0)), w->widget->size()));
            w->storeBegun = true;
        }
    }
    attachPixels(w);
    return !w->backing.isNull();
}

void closePixels(Window* w)
{
    if (w->pixelsOpen == 0 || --w->pixelsOpen > 0)
        return;
    // A view of the store is valid only while the store is open.
    if (w->storeView)
        closePainter(w);
    if (w->storeBegun) {
        w->storeBegun = false;
        if (QBackingStore* store = w->widget ? w->widget->window()->backingStore() : nullptr)
            store->endPaint();
    }
}

void resizeBacking(Window* w, const QSize& size)
{
    // Painted anew at its new size: Qt makes the store anew for it, and an
    // own image is made anew at the next drawing.
    closePainter(w);
    const QSize oldArea = w->area;
    w->area = size;
    w->backing = QImage();
    w->storeView = false;
    w->cursor.inverted = false;
    // A space held over the change draws on at the same host coordinates: one
    // of the whole window covers the new size, a paint's keeps its rectangle.
    const QRect oldAll(QPoint(0, 0), oldArea), newAll(QPoint(0, 0), size);
    const QPoint moved(0, size.height() - oldArea.height());
    for (auto& [handle, ps] : state().spaces)
        if (ps.hwnd == w->handle)
            ps.clip = ps.clip == oldAll ? newAll : ps.clip.translated(moved) & newAll;
    w->invalid = newAll;
    schedulePaint(w);
}

void followScreenRatio(Window* w, QWidget* widget)
{
    if (!w->storeView && !w->backing.isNull() && w->backing.devicePixelRatio() != widget->devicePixelRatioF())
        resizeBacking(w, w->area);
}

void paintClient(Window* w, QWidget* widget, const QPaintEvent* event)
{
    QBackingStore* store = storeOf(w);
    bool intoStore = false;
    if (store) {
        QPainter probe(widget);
        intoStore = probe.paintEngine() && probe.paintEngine()->paintDevice() == store->paintDevice();
    }
    // Qt has the store open while it paints into it, and flushes the event's
    // region once the event ends.
    if (intoStore)
        w->qtPaint = &event->region();
    const bool open = openPixels(w);
    if (open && w->storeView && intoStore) {
        // What is invalid there (all of a store made anew) is painted now.
        if (w->invalid.intersects(event->region()))
            paintPending(w);
    } else {
        // An own image, or the window drawn elsewhere than into its store (a grab).
        followScreenRatio(w, widget);
        const QRect rect = event->rect();
        QPainter painter(widget);
        if (open && !w->backing.isNull())
            painter.drawImage(rect, w->backing, toDevice(w, rect));
        else
            painter.fillRect(rect, colourOf(CLR_BACKGROUND));
    }
    closePixels(w);
    w->qtPaint = nullptr;
}

} // namespace host
