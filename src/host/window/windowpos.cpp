// A frame's placement kept in the user profile between runs: its normal
// (not maximised) geometry and whether it was maximised, as one fixed record
// under the application name and key the program gives. Qt's own coordinates
// (top-left origin, the frame's inside) are stored, since only this file
// reads them back. A stored rectangle that no longer meets any screen, after
// a change of monitors say, keeps its size but not its place.
#include "host/window/layer.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>

namespace host {

namespace {

struct StoredPlacement {
    int32_t x, y;      // top-left corner of the normal geometry
    int32_t cx, cy;    // its size
    uint32_t maximised;
};
static_assert(sizeof(StoredPlacement) == 20);

constexpr int32_t largestSide = 32767; // what host coordinates can carry

bool onSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

} // namespace

} // namespace host

using namespace host;

BOOL WinStoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Frame || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    const QWidget* frame = w->widget;
    const bool maximised = frame->isMaximized();
    // A window maximised since it was shown has no other geometry yet.
    QRect normal = maximised || frame->isMinimized() ? frame->normalGeometry() : frame->geometry();
    if (!normal.isValid())
        normal = frame->geometry();
    const StoredPlacement placement{normal.x(), normal.y(), normal.width(), normal.height(), maximised};
    return PrfWriteProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, &placement, sizeof placement);
}

BOOL WinRestoreWindowPos(PCSZ pszAppName, PCSZ pszKeyName, HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || w->kind != Kind::Frame || !w->widget)
        return BOOL(fail(PMERR_INVALID_HWND));
    StoredPlacement placement{};
    // Anything but a whole record of sensible size is not ours to apply. The
    // stored size is asked first: a read fills at most the record, so a
    // longer value would otherwise pass as one.
    ULONG size = 0;
    if (!PrfQueryProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, nullptr, &size) || size != sizeof placement ||
        !PrfQueryProfileData(HINI_USERPROFILE, pszAppName, pszKeyName, &placement, &size) ||
        size != sizeof placement)
        return FALSE;
    const auto within = [](int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; };
    if (!within(placement.cx, 1, largestSide) || !within(placement.cy, 1, largestSide) || placement.maximised > 1 ||
        !within(placement.x, -largestSide, largestSide) || !within(placement.y, -largestSide, largestSide))
        return FALSE;
    QWidget* frame = w->widget;
    QRect rect(placement.x, placement.y, placement.cx, placement.cy);
    if (onSomeScreen(rect))
        frame->setGeometry(rect);
    else
        frame->resize(rect.size());
    frame->setWindowState(placement.maximised ? frame->windowState() | Qt::WindowMaximized
                                              : frame->windowState() & ~Qt::WindowMaximized);
    return TRUE;
}
