// The line end a written line lacks. A line's own text is its file or its
// paste: the line before it there is the one whose bytes end where its own
// begin, as the lines of one text lie back to back.
#include "engine/lineend.h"

#include "engine/linetable.h"

namespace {

constexpr char crLf[] = {carriageReturn, lineFeed};

bool endsInCrLf(LineNumber n)
{
    const uint32_t length = lineLength(n);
    return length >= 2 && lineText[n][length - 2] == carriageReturn && lineText[n][length - 1] == lineFeed;
}

} // namespace

uint32_t lineEndToAdd(LineNumber n, const char** bytes)
{
    const uint32_t length = lineLength(n);
    if (length > 0 && lineText[n][length - 1] == lineFeed)
        return 0;
    const LineNumber before = n - 1;
    if (before > 0 && lineText[before] + lineLength(before) == lineText[n] && endsInCrLf(before)) {
        *bytes = crLf;
        return 2;
    }
    *bytes = crLf + 1;
    return 1;
}
