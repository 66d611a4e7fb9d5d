// How the program's bytes divide into characters: a valid UTF-8 sequence is
// one character, any other byte one of its own. The window layer draws by
// it and the engine compares changed lines by it, so both agree on what a
// character is.
#include "host/base/base.h"

int utf8SequenceLength(const unsigned char* bytes, int available)
{
    unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    if (available < 2 || bytes[1] < low || bytes[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (i >= available || (bytes[i] & 0xC0) != 0x80)
            return 0;
    return length;
}
