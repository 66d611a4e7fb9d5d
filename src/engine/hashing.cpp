// Line splitting and hashing in one pass over a file's text: each line is
// numbered, pointed at in place and given a position-weighted sum of its
// bytes, with the blank and case options deciding which bytes count.
//
// The hash only sorts lines: lines are equal when the sequences of bytes
// that the hash rules take from them are equal, all of them, not only the
// 512 that the hash weighs. So different lines may share a hash, and
// sameLines decides, looking at bytes only for lines whose hashes agree.
//
// This is most of a job's work, so the per-byte loop is kept free of
// branches: the text's end (its first 0x1A) is found once, with the count
// of its LFs (measureText), the LFs by masks of whole blocks of bytes, and
// one specialised loop per option combination hashes the bytes between
// them. For two texts that are byte for byte the same, the second one is
// numbered from the first without another scan.
#include "engine/hashing.h"

#include "engine/linetable.h"
#include "engine/options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t hashedBytesLimit = 512; // later bytes of a line do not count
constexpr uint32_t multiplierSeed = 0xABCDEF01u;
constexpr unsigned char lastBlank = 0x20; // 0x00..0x20 are blanks
constexpr int lineWidthExtra = 7;          // room the viewer keeps beside a line
constexpr uint32_t longLineStretch = 64;   // bytes of a long line hashed between tests of the limit

// The byte at hashed position k is weighted by multiplier k.
constexpr std::array<uint32_t, hashedBytesLimit> makeMultipliers()
{
    std::array<uint32_t, hashedBytesLimit> table{};
    table[0] = multiplierSeed;
    for (uint32_t i = 1; i < hashedBytesLimit; i++)
        table[i] = 5 * table[i - 1] + multiplierSeed;
    return table;
}

constexpr std::array<uint32_t, hashedBytesLimit> hashMultipliers = makeMultipliers();
static_assert(hashMultipliers[1] == 0x06D39A06u);
static_assert(hashMultipliers[2] == 0xCDEFF11Fu);
static_assert(hashMultipliers[511] == 0x13FD3E00u);

// Option bits of a splitter. Ignoring trailing blanks has no effect while
// all blanks are ignored.
enum SplitOption : unsigned {
    IGNORE_ALL_BLANKS = 1,
    FOLD_CASE = 2,
    IGNORE_TRAILING = 4,
    IGNORE_LEADING = 8,
    NUMBER_ONLY = 16, // lines are numbered and measured, not hashed
};
constexpr unsigned splitterCount = NUMBER_ONLY + 1; // hashing ones, then the plain one

// The hash of the bytes from begin up to end (the line's LF included, if it
// has one), under the options. With isShort the line holds no more bytes
// than the limit, which then needs no test.
template <unsigned options, bool isShort> uint32_t hashBytes(const unsigned char* p, const unsigned char* end)
{
    constexpr bool allBlanks = (options & IGNORE_ALL_BLANKS) != 0;
    constexpr bool foldCase = (options & FOLD_CASE) != 0;
    constexpr bool trailing = (options & IGNORE_TRAILING) != 0 && !allBlanks;
    uint32_t sum = 0;
    uint32_t snapshot = 0;
    uint32_t k = 0;
    const auto hashByte = [&sum, &snapshot, &k](uint32_t v) {
        uint32_t counted = allBlanks ? v > lastBlank : v != carriageReturn;
        if (!isShort)
            counted &= k < hashedBytesLimit;
        if (foldCase)
            v += uint32_t(v - 'A' <= uint32_t('Z' - 'A')) * ('a' - 'A');
        // Masked rather than branched on: blanks come too irregularly to
        // predict. The index of a long line stays in the table when the
        // limit is reached; a short one never gets there.
        sum += (v * hashMultipliers[isShort ? k : k % hashedBytesLimit]) & (0u - counted);
        if (trailing)
            snapshot = (counted & (v > lastBlank)) ? sum : snapshot;
        k += counted;
    };
    if (isShort) {
        for (; p < end; p++)
            hashByte(*p);
    } else {
        // A stretch at a time, up to the stretch in which the limit is
        // reached: no later byte changes the hash.
        while (p < end && k < hashedBytesLimit) {
            const unsigned char* stop = end - p > ptrdiff_t(longLineStretch) ? p + longLineStretch : end;
            for (; p < stop; p++)
                hashByte(*p);
        }
    }
    return trailing ? snapshot : sum;
}

// The hash of one line, whose leading blanks (never its LF) may not count.
template <unsigned options> uint32_t hashLine(const unsigned char* begin, const unsigned char* end)
{
    const unsigned char* p = begin;
    if ((options & IGNORE_LEADING) != 0)
        while (p < end && *p <= lastBlank && *p != lineFeed)
            p++;
    if (end - p <= ptrdiff_t(hashedBytesLimit))
        return hashBytes<options, true>(p, end);
    return hashBytes<options, false>(p, end);
}

constexpr ptrdiff_t scanBlock = 64; // bytes whose LFs one mask holds

// For each of the scanBlock bytes at p, a bit: where it is a LF, and where
// it counts for the hash when every blank is ignored.
struct BlockMasks {
    uint64_t lineFeeds;
    uint64_t nonBlanks;
};

inline BlockMasks blockMasks(const unsigned char* p)
{
    BlockMasks masks = {0, 0};
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8(lineFeed);
    const __m128i firstNonBlank = _mm_set1_epi8(lastBlank + 1);
    for (int i = 0; i < scanBlock; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        masks.lineFeeds |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))) << i;
        const __m128i nonBlank = _mm_cmpeq_epi8(_mm_max_epu8(bytes, firstNonBlank), bytes);
        masks.nonBlanks |= uint64_t(uint32_t(_mm_movemask_epi8(nonBlank))) << i;
    }
#else
    for (int i = 0; i < scanBlock; i++) {
        masks.lineFeeds |= uint64_t(p[i] == lineFeed) << i;
        masks.nonBlanks |= uint64_t(p[i] > lastBlank) << i;
    }
#endif
    return masks;
}

inline uint64_t lineFeedMask(const unsigned char* p)
{
    return blockMasks(p).lineFeeds;
}

// Calls line(begin, next) for each line from p up to end (next: after its
// LF, or end), until it returns false. The LFs are found a block of bytes at
// a time, so a short line costs no call of its own to find its end.
template <typename Line> void forEachLine(const unsigned char* p, const unsigned char* end, Line&& line)
{
    const unsigned char* begin = p;
    const unsigned char* block = p;
    for (; end - block >= scanBlock; block += scanBlock) {
        for (uint64_t mask = lineFeedMask(block); mask != 0; mask &= mask - 1) {
            const unsigned char* next = block + __builtin_ctzll(mask) + 1;
            if (!line(begin, next))
                return;
            begin = next;
        }
    }
    while (begin < end) {
        const void* lf = std::memchr(block, lineFeed, size_t(end - block));
        const unsigned char* next = lf != nullptr ? static_cast<const unsigned char*>(lf) + 1 : end;
        if (!line(begin, next))
            return;
        begin = block = next;
    }
}

// splitText with every blank ignored, where only the bytes above 0x20
// count: the masks of each block give the LFs and those bytes, so the
// hashing visits the bytes that count and no others.
template <bool foldCase>
LineNumber splitIgnoringBlanks(const unsigned char* p, const unsigned char* end, LineNumber n, int32_t* width)
{
    int64_t widest = *width;
    const unsigned char* begin = p;
    uint32_t sum = 0;
    uint32_t k = 0;
    unsigned char last[scanBlock]; // the text's last bytes, padded with blanks
    for (const unsigned char* block = p; block < end; block += scanBlock) {
        const unsigned char* bytes = block;
        if (end - block < scanBlock) {
            std::memset(last, 0, sizeof last);
            std::memcpy(last, block, size_t(end - block));
            bytes = last;
        }
        const BlockMasks masks = blockMasks(bytes);
        uint64_t nonBlanks = masks.nonBlanks;
        for (uint64_t lineFeeds = masks.lineFeeds;; lineFeeds &= lineFeeds - 1) {
            // The bits up to the next LF, or all that are left.
            const uint64_t upTo = lineFeeds ^ (lineFeeds - 1);
            for (uint64_t bits = nonBlanks & upTo; bits != 0 && k < hashedBytesLimit; bits &= bits - 1, k++) {
                uint32_t v = bytes[__builtin_ctzll(bits)];
                if (foldCase)
                    v += uint32_t(v - 'A' <= uint32_t('Z' - 'A')) * ('a' - 'A');
                sum += v * hashMultipliers[k];
            }
            nonBlanks &= ~upTo;
            if (lineFeeds == 0)
                break;
            const unsigned char* next = block + __builtin_ctzll(lineFeeds) + 1;
            lineText[n] = reinterpret_cast<const char*>(begin);
            lineHash[n] = sum;
            widest = std::max(widest, int64_t(next - begin) + lineWidthExtra);
            n++;
            begin = next;
            sum = 0;
            k = 0;
            if (next != end && n > maxLines - 1) {
                *width = int32_t(std::min(widest, int64_t(INT32_MAX)));
                return maxLines;
            }
        }
    }
    if (begin < end) {
        lineText[n] = reinterpret_cast<const char*>(begin);
        lineHash[n] = sum;
        widest = std::max(widest, int64_t(end - begin) + lineWidthExtra);
        n++;
    }
    // A line may be longer than an int32_t can count; the job caps the width anyway.
    *width = int32_t(std::min(widest, int64_t(INT32_MAX)));
    return n - 1;
}

// Numbers the lines from p up to end (the text's first 0x1A) from n on.
template <unsigned options>
LineNumber splitText(const unsigned char* p, const unsigned char* end, LineNumber n, int32_t* width)
{
    if constexpr ((options & IGNORE_ALL_BLANKS) != 0 && (options & NUMBER_ONLY) == 0)
        return splitIgnoringBlanks<(options & FOLD_CASE) != 0>(p, end, n, width);
    int64_t widest = *width;
    bool full = false;
    forEachLine(p, end, [&](const unsigned char* begin, const unsigned char* next) {
        lineText[n] = reinterpret_cast<const char*>(begin);
        if ((options & NUMBER_ONLY) == 0)
            lineHash[n] = hashLine<options>(begin, next);
        widest = std::max(widest, int64_t(next - begin) + lineWidthExtra);
        n++;
        full = next != end && n > maxLines - 1;
        return !full;
    });
    // A line may be longer than an int32_t can count; the job caps the width anyway.
    *width = int32_t(std::min(widest, int64_t(INT32_MAX)));
    return full ? maxLines : n - 1;
}

using Splitter = LineNumber (*)(const unsigned char*, const unsigned char*, LineNumber, int32_t*);

template <unsigned... options>
constexpr std::array<Splitter, splitterCount> makeSplitters(std::integer_sequence<unsigned, options...>)
{
    return {&splitText<options>...};
}

constexpr std::array<Splitter, splitterCount> splitters =
    makeSplitters(std::make_integer_sequence<unsigned, splitterCount>{});

// The bytes of a line that the hash rules take, as [begin, end) with the
// bytes to skip inside: leading blanks cut when they are ignored, trailing
// blanks (the LF among them) when they are ignored and all blanks are not.
struct HashedSpan {
    const unsigned char* begin;
    const unsigned char* end;
};

HashedSpan hashedSpan(LineNumber line)
{
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(lineText[line]);
    const unsigned char* end = begin + lineLength(line);
    if (jobOptions.ignoreLeadingBlanks != 0)
        while (begin < end && *begin <= lastBlank && *begin != lineFeed)
            begin++;
    if (jobOptions.ignoreTrailingBlanks != 0 && jobOptions.ignoreAllBlanks == 0)
        while (end > begin && end[-1] <= lastBlank)
            end--;
    return {begin, end};
}

// Folded as the hash folds: A..Z only.
inline unsigned char folded(unsigned char v, bool foldCase)
{
    return foldCase && v - unsigned('A') <= unsigned('Z' - 'A') ? v + ('a' - 'A') : v;
}

// The index of the first of n bytes at which a and b differ, n when none
// does; a word at a time, as lines that share a hash are often long.
uint32_t firstDifference(const unsigned char* a, const unsigned char* b, uint32_t n)
{
    uint32_t i = 0;
    for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
        uint64_t u, v;
        std::memcpy(&u, a + i, sizeof u);
        std::memcpy(&v, b + i, sizeof v);
        if (u != v)
            return i + uint32_t(__builtin_ctzll(u ^ v)) / 8; // little-endian: the lowest byte first
    }
    while (i < n && a[i] == b[i])
        i++;
    return i;
}

LineNumber split(const char* start, uint32_t bytes, LineNumber first, int32_t* width, unsigned options)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(start);
    if (bytes == 0)
        return first - 1;
    if (first > maxLines - 1)
        return maxLines;
    return splitters[options](p, p + bytes, first, width);
}

} // namespace

LineNumber splitAndHash(const char* start, uint32_t bytes, LineNumber first, int32_t* width)
{
    unsigned options = 0;
    if (jobOptions.ignoreAllBlanks != 0)
        options |= IGNORE_ALL_BLANKS;
    if (jobOptions.caseSensitive == 0)
        options |= FOLD_CASE;
    if (jobOptions.ignoreTrailingBlanks != 0)
        options |= IGNORE_TRAILING;
    if (jobOptions.ignoreLeadingBlanks != 0)
        options |= IGNORE_LEADING;
    return split(start, bytes, first, width, options);
}

bool sameLines(LineNumber x, LineNumber y)
{
    const uint32_t length = lineLength(x);
    const uint32_t lengthY = lineLength(y);
    const auto* a = reinterpret_cast<const unsigned char*>(lineText[x]);
    const auto* b = reinterpret_cast<const unsigned char*>(lineText[y]);
    const bool foldCase = jobOptions.caseSensitive == 0;
    // Most lines that share a hash are the same bytes, whatever the options.
    const uint32_t common = std::min(length, lengthY);
    const uint32_t i = firstDifference(a, b, common);
    if (i == common && length == lengthY)
        return true;
    // Most of the others differ in a byte that counts on both sides: with
    // the same bytes before it, the sequences the hash rules take agree up
    // to that byte and differ there, under every option.
    if (i < common && a[i] > lastBlank && b[i] > lastBlank && folded(a[i], foldCase) != folded(b[i], foldCase))
        return false;
    const bool allBlanks = jobOptions.ignoreAllBlanks != 0;
    const auto skipped = [allBlanks](unsigned char v) { return allBlanks ? v <= lastBlank : v == carriageReturn; };
    auto [p, pEnd] = hashedSpan(x);
    auto [q, qEnd] = hashedSpan(y);
    for (;; p++, q++) {
        while (p < pEnd && skipped(*p))
            p++;
        while (q < qEnd && skipped(*q))
            q++;
        if (p == pEnd || q == qEnd)
            return p == pEnd && q == qEnd;
        if (folded(*p, foldCase) != folded(*q, foldCase))
            return false;
    }
}

TextExtent measureText(const char* start, uint32_t count)
{
    const auto* p = reinterpret_cast<const unsigned char*>(start);
    const unsigned char* end = p + count;
    uint64_t total = 0;
#ifdef __SSE2__
    // Sixteen bytes a step, each lane counting its LFs in one byte, which
    // holds 255 steps' worth before the lanes are added up. A step holding
    // a 0x1A is left to the byte loop below, which stops at it.
    constexpr int maxSteps = 255;
    const __m128i lf = _mm_set1_epi8(lineFeed);
    const __m128i markers = _mm_set1_epi8(char(endMarker));
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    bool ended = false;
    while (!ended && end - p >= 16) {
        __m128i counts = zero;
        for (int step = 0; step < maxSteps && end - p >= 16; step++, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, markers)) != 0) {
                ended = true;
                break;
            }
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, lf)); // an equal lane is all ones, -1
        }
        sums = _mm_add_epi64(sums, _mm_sad_epu8(counts, zero));
    }
    total = uint64_t(_mm_cvtsi128_si64(sums)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    const void* marker = std::memchr(p, endMarker, size_t(end - p));
    const unsigned char* textEnd = marker != nullptr ? static_cast<const unsigned char*>(marker) : end;
    total += uint64_t(std::count(p, textEnd, lineFeed));
    return {uint32_t(textEnd - reinterpret_cast<const unsigned char*>(start)), total};
}

LineNumber splitOnly(const char* start, uint32_t bytes, LineNumber first, int32_t* width)
{
    return split(start, bytes, first, width, NUMBER_ONLY);
}

LineNumber countLines(const char* start, const TextExtent& text)
{
    const bool lastHasNoLf = text.bytes > 0 && start[text.bytes - 1] != lineFeed;
    return LineNumber(std::min<uint64_t>(text.lineFeeds + lastHasNoLf, maxLines));
}

LineNumber repeatLines(LineNumber nA)
{
    const ptrdiff_t offset = fileBStart - fileBuffer;
    LineNumber n = nA + 1;
    for (LineNumber line = 1; line <= nA; line++, n++) {
        if (n > maxLines - 1)
            return maxLines;
        lineText[n] = lineText[line] + offset;
    }
    return n - 1;
}
