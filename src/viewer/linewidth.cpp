// The widest line in columns. Bytes bound a line's columns from above (a
// sequence of two to four bytes is one or two cells) but for TABs, so only a
// line with more bytes than the widest so far, or one holding a TAB that
// takes more than one column, is measured: on most files a few lines.
#include "viewer/linewidth.h"

#include "engine/linetable.h"
#include "shell/settings.h"
#include "viewer/render.h"

#include <algorithm>
#include <cstring>

namespace {

// Room kept beside a line for its number, mark and separator, as the engine keeps it.
constexpr int64_t prefixColumns = 7;

// The wider of widest and line n with its room.
int64_t widerOf(int64_t widest, LineNumber n)
{
    const bool tabsWiden = settings.tabWidth > 1;
    const uint32_t length = lineLength(n);
    if (length + prefixColumns <= widest && !(tabsWiden && std::memchr(lineText[n], tabByte, length)))
        return widest;
    return std::max(widest, lineColumns(n) + prefixColumns);
}

void setWidth(int64_t widest) { maxLineWidth = int32_t(std::min<int64_t>(widest, displayLimit)); }

} // namespace

void measureLineWidth()
{
    int64_t widest = prefixColumns;
    for (LineNumber n = 1; n <= totalLines && widest < displayLimit; ++n)
        widest = widerOf(widest, n);
    // Pasted lines count while the Composite holds them.
    if (nextFreeLine > totalLines + 1)
        for (LineNumber n = nextLine[0]; n != 0 && widest < displayLimit; n = nextLine[n])
            if (n > totalLines)
                widest = widerOf(widest, n);
    setWidth(widest);
}

void widenForLines(LineNumber first, LineNumber last)
{
    int64_t widest = maxLineWidth;
    for (LineNumber n = first; n <= last && widest < displayLimit; ++n)
        widest = widerOf(widest, n);
    setWidth(widest);
}
