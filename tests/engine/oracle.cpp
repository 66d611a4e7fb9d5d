// The composite built the plain way, step by step as the rules state it:
// scan the A range for the first longest run of equal colour whose partners
// lie in the B range, place it, divide around it; merge when none is found.
#include "oracle.h"

#include "engine/linetable.h"
#include "shell/settings.h"

namespace {

void append(int32_t line, int32_t& last)
{
    prevLine[line] = last;
    nextLine[last] = line;
    last = line;
    lineCount[2]++;
}

void appendGroup(int32_t& line, int32_t hi, int32_t& last)
{
    const uint16_t colour = lineColour[line];
    append(line++, last);
    while (line <= hi && lineColour[line] == colour)
        append(line++, last);
}

} // namespace

void oracleComposite(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi, int32_t prev, int32_t next)
{
    int32_t length = 0, start = 0, bestLength = 0, bestStart = 0;
    for (int32_t i = aLo; i <= aHi; i++) {
        if (lineLink[i] < bLo || lineLink[i] > bHi)
            continue;
        if (i == aLo || lineColour[i] != lineColour[i - 1]) {
            length = 1;
            start = i;
        } else {
            length++;
        }
        if (length > bestLength) {
            bestLength = length;
            bestStart = start;
        }
    }
    if (bestLength > 0) {
        const int32_t s = bestStart;
        const int32_t e = s + bestLength - 1;
        for (int32_t i = s; i <= e; i++) {
            if (i != s)
                prevLine[i] = i - 1;
            if (i != e)
                nextLine[i] = i + 1;
        }
        for (int32_t i = s; i <= e; i++) {
            lineBackground[lineLink[i]] = 7;
            lineBackground[i] = 7;
            lineCount[2]++;
        }
        oracleComposite(aLo, s - 1, bLo, lineLink[s] - 1, prev, s);
        oracleComposite(e + 1, aHi, lineLink[e] + 1, bHi, e, next);
        return;
    }
    int32_t a = aLo, b = bLo, last = prev;
    while (a <= aHi || b <= bHi) {
        if (settings.interleaveUnmatched)
            while (a <= aHi && b <= bHi && lineLink[a] == 0 && lineLink[b] == 0) {
                append(a++, last);
                append(b++, last);
            }
        while (a <= aHi && lineLink[a] == 0)
            append(a++, last);
        while (b <= bHi && lineLink[b] == 0)
            append(b++, last);
        if (a <= aHi)
            appendGroup(a, aHi, last);
        if (b <= bHi)
            appendGroup(b, bHi, last);
    }
    nextLine[last] = next;
    prevLine[next] = last;
}
