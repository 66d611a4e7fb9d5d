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

} // namespace

void measureLineWidth()
{
    const bool tabsWiden = settings.tabWidth > 1;
    int64_t widest = prefixColumns;
    for (LineNumber n = 1; n <= totalLines && widest < displayLimit; ++n) {
        const uint32_t length = lineLength(n);
        if (length + prefixColumns <= widest && !(tabsWiden && std::memchr(lineText[n], tabByte, length)))
            continue;
        widest = std::max(widest, lineColumns(n) + prefixColumns);
    }
    maxLineWidth = int32_t(std::min<int64_t>(widest, displayLimit));
}
