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

// The wider of widest and line n with its room; tabsWiden: the line may
// hold a TAB that takes more than one column.
int64_t widerOf(int64_t widest, LineNumber n, bool tabsWiden)
{
    const uint32_t length = lineLength(n);
    if (length + prefixColumns <= widest && !(tabsWiden && std::memchr(lineText[n], tabByte, length)))
        return widest;
    return std::max(widest, lineColumns(n) + prefixColumns);
}

bool tabsWiden()
{
    return settings.tabWidth > 1;
}

// Whether a TAB widens any of the lines first..last of one file, which lie
// back to back: one look at the whole text spares one a line.
bool tabsWidenAny(LineNumber first, LineNumber last)
{
    if (!tabsWiden() || first > last)
        return false;
    const char* start = lineText[first];
    const char* end = lineText[last] + lineLength(last);
    return std::memchr(start, tabByte, size_t(end - start)) != nullptr;
}

void setWidth(int64_t widest) { maxLineWidth = int32_t(std::min<int64_t>(widest, displayLimit)); }

} // namespace

void measureLineWidth()
{
    int64_t widest = prefixColumns;
    const LineNumber files[2][2] = {{1, lineCount[0]}, {lineCount[0] + 1, totalLines}};
    for (const auto& [first, last] : files) {
        const bool tabs = tabsWidenAny(first, last);
        for (LineNumber n = first; n <= last && widest < displayLimit; ++n)
            widest = widerOf(widest, n, tabs);
    }
    // Pasted lines count while the Composite holds them.
    if (nextFreeLine > totalLines + 1)
        for (LineNumber n = nextLine[0]; n != 0 && widest < displayLimit; n = nextLine[n])
            if (n > totalLines)
                widest = widerOf(widest, n, tabsWiden());
    setWidth(widest);
}

void widenForLines(LineNumber first, LineNumber last)
{
    int64_t widest = maxLineWidth;
    for (LineNumber n = first; n <= last && widest < displayLimit; ++n)
        widest = widerOf(widest, n, tabsWiden());
    setWidth(widest);
}
