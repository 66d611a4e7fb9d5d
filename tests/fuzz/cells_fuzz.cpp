// Random bytes through the layer's reader of characters, the one every
// column count, TAB expansion and drawn cell rests on, walked as a line is
// walked: each step must take exactly the valid UTF-8 sequence a plain
// decoder of the standard's table finds there, or one byte where there is
// none, never read past the bytes given, and give 0, 1 or 2 cells (one for
// a lone byte). Any difference aborts.
#include "host/host.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The length of the well-formed UTF-8 sequence at bytes[0], or 0, from the
// table of well-formed byte sequences.
int plainSequenceLength(const uint8_t* bytes, size_t available)
{
    struct Row {
        uint8_t leadLow, leadHigh; // the first byte
        uint8_t low, high;         // the second byte; every later one is 80..BF
        int length;
    };
    constexpr Row table[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Row& row : table) {
        if (bytes[0] < row.leadLow || bytes[0] > row.leadHigh)
            continue;
        if (size_t(row.length) > available)
            return 0;
        if (row.length > 1 && (bytes[1] < row.low || bytes[1] > row.high))
            return 0;
        for (int i = 2; i < row.length; i++)
            if (bytes[i] < 0x80 || bytes[i] > 0xBF)
                return 0;
        return row.length;
    }
    return 0;
}

[[noreturn]] void finding(const char* what, size_t at)
{
    std::fprintf(stderr, "cells fuzz: %s at byte %zu\n", what, at);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at < size;) {
        LONG cells = -1;
        const LONG taken = hostCharacterCells(reinterpret_cast<const char*>(data + at), LONG(size - at), &cells);
        const int plain = plainSequenceLength(data + at, size - at);
        if (taken != (plain == 0 ? 1 : plain))
            finding("a character of another length than the decoder's", at);
        if (cells < 0 || cells > 2 || (taken == 1 && cells != 1))
            finding("a character of a number of cells that cannot be", at);
        at += size_t(taken);
    }
    return 0;
}
