// Line splitting and hashing in one pass over a file's text: each line is
// numbered, pointed at in place and given a position-weighted sum of its
// bytes, with the blank and case options deciding which bytes count. Lines
// compare equal for the whole comparison exactly when their hashes do.
#include "engine/hashing.h"

#include "engine/linetable.h"
#include "shell/settings.h"

#include <array>

namespace {

constexpr int hashedBytesLimit = 512; // later bytes of a line do not count
constexpr uint32_t multiplierSeed = 0xABCDEF01u;
constexpr unsigned char endMarker = 0x1A;
constexpr unsigned char lineFeed = 0x0A;
constexpr unsigned char carriageReturn = 0x0D;
constexpr unsigned char lastBlank = 0x20; // 0x00..0x20 are blanks
constexpr int lineWidthExtra = 7;          // room the viewer keeps beside a line

// The byte at hashed position k is weighted by multiplier k.
constexpr std::array<uint32_t, hashedBytesLimit> makeMultipliers()
{
    std::array<uint32_t, hashedBytesLimit> table{};
    table[0] = multiplierSeed;
    for (int i = 1; i < hashedBytesLimit; i++)
        table[i] = 5 * table[i - 1] + multiplierSeed;
    return table;
}

constexpr std::array<uint32_t, hashedBytesLimit> hashMultipliers = makeMultipliers();
static_assert(hashMultipliers[1] == 0x06D39A06u);
static_assert(hashMultipliers[2] == 0xCDEFF11Fu);
static_assert(hashMultipliers[511] == 0x13FD3E00u);

} // namespace

int32_t splitAndHash(const char* start, int32_t first)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(start);
    if (*p == endMarker)
        return first - 1;
    if (first > maxLines - 1)
        return maxLines;
    int32_t n = first;
    for (;;) {
        const bool leading = settings.ignoreLeadingBlanks != 0;
        const bool trailing = settings.ignoreTrailingBlanks != 0;
        const bool allBlanks = settings.ignoreAllBlanks != 0;
        const bool foldCase = settings.caseSensitive == 0;
        const unsigned char* begin = p;
        lineText[n] = reinterpret_cast<const char*>(p);
        uint32_t sum = 0;
        uint32_t snapshot = 0;
        int k = 0;
        if (leading)
            while (*p <= lastBlank && *p != lineFeed && *p != endMarker)
                p++;
        for (;;) {
            unsigned char v = *p;
            if (v == endMarker)
                break; // the marker does not belong to the line
            bool skipped = (allBlanks && v <= lastBlank) || v == carriageReturn || k >= hashedBytesLimit;
            if (!skipped) {
                if (foldCase && v >= 'A' && v <= 'Z')
                    v += 'a' - 'A';
                sum += v * hashMultipliers[k];
                k++;
                if (trailing && v > lastBlank)
                    snapshot = sum;
            }
            p++;
            if (v == lineFeed)
                break;
        }
        // A line may be longer than an int32_t can count; the job caps the width anyway.
        int64_t width = (p - begin) + lineWidthExtra;
        if (width >= maxLineWidth)
            maxLineWidth = width > INT32_MAX ? INT32_MAX : int32_t(width);
        lineHash[n] = trailing && !allBlanks ? snapshot : sum;
        n++;
        if (*p == endMarker)
            return n - 1;
        if (n > maxLines - 1)
            return maxLines;
    }
}
