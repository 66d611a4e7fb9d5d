// Lines written straight into a client's pixels, as solid fills are.
// A line joins the centres of its two end pixels and covers both of them
// whole; it is as many device pixels thick as the device pixel ratio,
// rounded, so that it stays one pixel of the layer wide and crisp while it
// steps at the device's own resolution. A steep line is cut into one
// vertical run per device column it crosses and a flat one into one
// horizontal run per row, so that a line costs its runs rather than its
// pixels. The overview's connectors are thousands of steep lines crossing
// one narrow gap, most pixels under dozens of them: when the lines of a call
// hold more pixels than their bounding box, the runs are gathered in a mask
// of that box, one bit per device pixel, and each covered pixel is written
// once. Those connectors stay the same from paint to paint of one result
// while the text beside them scrolls, so what the last few masks cover is
// kept as runs of pixels with the lines it was made of: the same lines
// again only fill their runs.
#include "host/window/layer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

namespace {

constexpr int wordBits = 64;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

int64_t ceilDiv(int64_t a, int64_t b)
{
    return -floorDiv(-a, b);
}

// Calls run(minor, from, to) for every run of one line: along the major axis
// (rows for a steep line, columns for a flat one) the pixels from..to whose
// minor coordinate starts at minor. The end centres are doubled device
// coordinates, a before b along the major axis, at most one minor step per
// major step; first and last are the end pixels' outer edges along the
// major axis. Past a centre, toward that outer edge, the line keeps the
// centre's minor coordinate.
template <typename Run>
void slice(int64_t majorA, int64_t minorA, int64_t majorB, int64_t minorB, int64_t first, int64_t last,
           int thickness, Run run)
{
    const int64_t span = majorB - majorA;
    const int64_t rise = minorB - minorA;
    // The minor pixel at doubled minor coordinate m is floor((m - thickness + 2) / 2):
    // the first of thickness pixels centred on it.
    const int64_t shifted = minorA - thickness + 2;
    if (rise == 0) {
        run(floorDiv(shifted, 2), first, last);
        return;
    }
    const int64_t inside = ceilDiv(majorA, 2), insideLast = floorDiv(majorB, 2);
    if (first < inside)
        run(floorDiv(shifted, 2), first, inside - 1);
    // At major pixel y the minor pixel is floor((shifted * span + (2y - majorA) * rise) / (2 * span)),
    // and it moves by one from run to run. A run ends where that value
    // changes, at floor(numerator / divisor) (one later for a falling line),
    // whose numerator grows by 2 * span a run: kept as quotient and rest,
    // so that no division is made per run.
    const int64_t step = rise > 0 ? 1 : -1, divisor = 2 * std::abs(rise);
    int64_t minor = floorDiv(shifted * span + (2 * inside - majorA) * rise, 2 * span);
    const int64_t numerator = rise > 0 ? (minor + 1) * 2 * span - shifted * span + majorA * rise + divisor - 1
                                       : shifted * span - minor * 2 * span - majorA * rise;
    const int64_t quotient = floorDiv(numerator, divisor);
    int64_t rest = numerator - quotient * divisor, next = quotient + (rise < 0);
    const int64_t whole = 2 * span / divisor, part = 2 * span % divisor;
    for (int64_t y = inside; y <= insideLast;) {
        const int64_t end = std::min(next, insideLast + 1);
        run(minor, y, end - 1);
        y = end;
        minor += step;
        next += whole;
        rest += part;
        if (rest >= divisor) {
            rest -= divisor;
            ++next;
        }
    }
    if (insideLast < last)
        run(floorDiv(shifted + rise, 2), insideLast + 1, last);
}

// A device pixel block of one pixel of the layer, edges included.
struct Block {
    int left, top, right, bottom;
};

Block blockOf(const QPoint& p, qreal ratio)
{
    if (ratio == 1.0)
        return Block{p.x(), p.y(), p.x(), p.y()};
    return Block{deviceEdge(p.x(), ratio), deviceEdge(p.y(), ratio), deviceEdge(p.x() + 1, ratio) - 1,
                 deviceEdge(p.y() + 1, ratio) - 1};
}

// Every run of the line from p to q: vertical(x, top, bottom) for a steep
// line, horizontal(y, left, right) for a flat one, thickness pixels across.
template <typename Vertical, typename Horizontal>
void lineRuns(QPoint p, QPoint q, qreal ratio, int thickness, Vertical vertical, Horizontal horizontal)
{
    Block a = blockOf(p, ratio), b = blockOf(q, ratio);
    const int64_t dx = int64_t(b.left + b.right) - (a.left + a.right);
    const int64_t dy = int64_t(b.top + b.bottom) - (a.top + a.bottom);
    if (std::abs(dx) <= std::abs(dy)) {
        if (dy < 0)
            std::swap(a, b);
        slice(a.top + a.bottom, a.left + a.right, b.top + b.bottom, b.left + b.right, std::min(a.top, b.top),
              std::max(a.bottom, b.bottom), thickness, [&](int64_t x, int64_t top, int64_t bottom) {
                  for (int k = 0; k < thickness; ++k)
                      vertical(int(x) + k, int(top), int(bottom));
              });
    } else {
        if (dx < 0)
            std::swap(a, b);
        slice(a.left + a.right, a.top + a.bottom, b.left + b.right, b.top + b.bottom, std::min(a.left, b.left),
              std::max(a.right, b.right), thickness, [&](int64_t y, int64_t left, int64_t right) {
                  for (int k = 0; k < thickness; ++k)
                      horizontal(int(y) + k, int(left), int(right));
              });
    }
}

// The image's pixels, taken once per call: bits() checks for a shared copy each time.
struct Pixels {
    QRgb* first;
    qsizetype stride; // pixels from one row to the next

    explicit Pixels(QImage& image)
        : first(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / qsizetype(sizeof(QRgb)))
    {
    }
    QRgb* at(int x, int y) const { return first + y * stride + x; }
};

// Writes each run's pixels at once, for a few lines that seldom share pixels.
void drawEach(QImage& image, const QRect& clip, const QPoint* ends, int lines, QRgb colour, int thickness)
{
    const Pixels pixels(image);
    auto vertical = [&](int x, int top, int bottom) {
        if (x < clip.left() || x > clip.right())
            return;
        QRgb* pixel = pixels.at(x, std::max(top, clip.top()));
        for (int y = std::max(top, clip.top()); y <= std::min(bottom, clip.bottom()); ++y, pixel += pixels.stride)
            *pixel = colour;
    };
    auto horizontal = [&](int y, int left, int right) {
        const int from = std::max(left, clip.left()), to = std::min(right, clip.right());
        if (y >= clip.top() && y <= clip.bottom() && from <= to)
            std::fill_n(pixels.at(from, y), to - from + 1, colour);
    };
    for (int i = 0; i < lines; ++i)
        lineRuns(ends[2 * i], ends[2 * i + 1], image.devicePixelRatio(), thickness, vertical, horizontal);
}

// Sets the mask's bits of every run of the lines inside the box, one column
// of bits per device column: a steep line's run sets a word or two.
void gatherMask(std::vector<uint64_t>& mask, const QRect& box, const QPoint* ends, int lines, qreal ratio,
                int thickness)
{
    const int words = (box.height() + wordBits - 1) / wordBits;
    mask.assign(size_t(words) * size_t(box.width()), 0);
    auto setRows = [&](int x, int top, int bottom) {
        uint64_t* column = mask.data() + size_t(x - box.left()) * size_t(words);
        const int first = top - box.top(), last = bottom - box.top();
        const uint64_t from = ~uint64_t(0) << (first % wordBits);
        const uint64_t to = ~uint64_t(0) >> (wordBits - 1 - last % wordBits);
        if (first / wordBits == last / wordBits) {
            column[first / wordBits] |= from & to;
            return;
        }
        column[first / wordBits] |= from;
        for (int w = first / wordBits + 1; w < last / wordBits; ++w)
            column[w] = ~uint64_t(0);
        column[last / wordBits] |= to;
    };
    auto vertical = [&](int x, int top, int bottom) {
        top = std::max(top, box.top());
        bottom = std::min(bottom, box.bottom());
        if (x >= box.left() && x <= box.right() && top <= bottom)
            setRows(x, top, bottom);
    };
    auto horizontal = [&](int y, int left, int right) {
        if (y < box.top() || y > box.bottom())
            return;
        for (int x = std::max(left, box.left()); x <= std::min(right, box.right()); ++x)
            setRows(x, y, y);
    };
    for (int i = 0; i < lines; ++i)
        lineRuns(ends[2 * i], ends[2 * i + 1], ratio, thickness, vertical, horizontal);
}

// A horizontal run of covered pixels: its row and first column within the box.
struct PixelRun {
    int y, x, width;
};

// What lines cover of their box within a clip, as runs of pixels row by
// row, made of the lines at a device pixel ratio (which gives their
// thickness); the colour is not part of it.
struct KeptLines {
    std::vector<QPoint> ends;
    QRect clip, box;
    qreal ratio = 0;
    std::vector<PixelRun> runs;
    uint64_t used = 0; // the call that last drew them; the least recent are replaced
};

// A paint draws the overview's connectors in one call per colour.
constexpr size_t keptLinesCount = 4;

std::vector<KeptLines>& keptLines()
{
    static std::vector<KeptLines> kept(keptLinesCount);
    return kept;
}

uint64_t linesCalls = 0;

// The kept runs of these lines within this clip, if there are any.
KeptLines* findKept(const QRect& clip, const QPoint* ends, int lines, qreal ratio)
{
    const size_t points = size_t(2) * size_t(lines);
    for (KeptLines& entry : keptLines())
        if (entry.clip == clip && entry.ratio == ratio && entry.ends.size() == points &&
            std::memcmp(entry.ends.data(), ends, points * sizeof(QPoint)) == 0) {
            entry.used = ++linesCalls;
            return &entry;
        }
    return nullptr;
}

// The least recently used entry, made anew from these lines in box: their
// mask, then its runs row by row.
KeptLines& keep(const QRect& clip, const QRect& box, const QPoint* ends, int lines, qreal ratio, int thickness)
{
    std::vector<KeptLines>& kept = keptLines();
    KeptLines& entry = *std::min_element(kept.begin(), kept.end(),
                                         [](const KeptLines& a, const KeptLines& b) { return a.used < b.used; });
    entry.ends.assign(ends, ends + size_t(2) * size_t(lines));
    entry.clip = clip;
    entry.box = box;
    entry.ratio = ratio;
    entry.used = ++linesCalls;
    static std::vector<uint64_t> mask; // kept from call to call, as its size seldom changes
    gatherMask(mask, box, ends, lines, ratio, thickness);
    entry.runs.clear();
    const int words = (box.height() + wordBits - 1) / wordBits;
    for (int y = 0; y < box.height(); ++y) {
        const uint64_t* word = mask.data() + y / wordBits;
        const int bit = y % wordBits;
        for (int x = 0; x < box.width(); ++x, word += words) {
            if (!((*word >> bit) & 1))
                continue;
            if (!entry.runs.empty() && entry.runs.back().y == y && entry.runs.back().x + entry.runs.back().width == x)
                ++entry.runs.back().width;
            else
                entry.runs.push_back(PixelRun{y, x, 1});
        }
    }
    return entry;
}

// Writes every pixel the lines cover, once.
void drawKept(QImage& image, const KeptLines& kept, QRgb colour)
{
    const Pixels pixels(image);
    for (const PixelRun& run : kept.runs)
        std::fill_n(pixels.at(kept.box.left() + run.x, kept.box.top() + run.y), run.width, colour);
}

} // namespace

void drawLines(QImage& image, const QRect& clip, const QPoint* ends, int lines, QRgb colour)
{
    if (lines <= 0)
        return;
    const qreal ratio = image.devicePixelRatio();
    // The same lines in the same clip again: only their pixels are written.
    if (const KeptLines* kept = findKept(clip, ends, lines, ratio)) {
        drawKept(image, *kept, colour);
        return;
    }
    const int thickness = std::max(1, int(std::lround(ratio)));
    // Each line's extent is its end blocks' box, thickness wider and taller.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int64_t pixels = 0;
    for (int i = 0; i < lines; ++i) {
        const Block a = blockOf(ends[2 * i], ratio), b = blockOf(ends[2 * i + 1], ratio);
        const int lineLeft = std::min(a.left, b.left), lineTop = std::min(a.top, b.top);
        const int lineRight = std::max(a.right, b.right) + thickness;
        const int lineBottom = std::max(a.bottom, b.bottom) + thickness;
        left = std::min(left, lineLeft);
        top = std::min(top, lineTop);
        right = std::max(right, lineRight);
        bottom = std::max(bottom, lineBottom);
        pixels += int64_t(std::max(lineRight - lineLeft, lineBottom - lineTop) + 1) * thickness;
    }
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)) & clip;
    if (box.isEmpty())
        return;
    if (pixels > int64_t(box.width()) * box.height())
        drawKept(image, keep(clip, box, ends, lines, ratio, thickness), colour);
    else
        drawEach(image, clip, ends, lines, colour, thickness);
}

} // namespace host
