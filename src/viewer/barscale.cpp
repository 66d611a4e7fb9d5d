#include "viewer/barscale.h"

#include <algorithm>
#include <cstdint>

USHORT barValue(LineNumber value)
{
    // A view shorter than the window gives a negative last position, which
    // must reach the bar as a range that ends before it begins (0), not wrap
    // into one of some 65,000 positions.
    return USHORT(std::clamp<LineNumber>(value, 0, largestBarValue));
}

USHORT barPosition(LineNumber position, LineNumber last)
{
    if (last <= largestBarValue)
        return barValue(position);
    const int64_t steps = largestBarValue - 1;
    const int64_t offset = std::clamp<LineNumber>(position, 1, last) - 1;
    return USHORT(1 + (offset * steps + (last - 1) / 2) / (last - 1));
}

LineNumber viewPosition(USHORT value, LineNumber last)
{
    if (last <= largestBarValue)
        return value;
    const int64_t steps = largestBarValue - 1;
    const int64_t offset = std::max<LineNumber>(value, 1) - 1;
    return LineNumber(1 + (offset * (last - 1) + steps / 2) / steps);
}

USHORT barThumb(LineNumber visible, LineNumber total)
{
    if (total <= largestBarValue)
        return barValue(visible);
    // At least one unit, so that the thumb never disappears.
    return USHORT(std::clamp<int64_t>(int64_t(visible) * largestBarValue / total, 1, largestBarValue));
}
