// The program's bytes as Qt text. Text that is valid UTF-8 is read as UTF-8;
// anything else is read byte for byte in code page 850, the code page the
// program's texts and separator byte (179, a box-drawing vertical line) were
// made for. Lines drawn in the viewer keep one cell per byte (cellCharacter).
#include "host/window/layer.h"

#include <cstring>

namespace host {

namespace {

// Code page 850, bytes 0x80 to 0xFF.
constexpr char16_t cp850High[129] =
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜø£Ø×ƒ"
    u"áíóúñÑªº¿®¬½¼¡«»"
    u"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"
    u"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤"
    u"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"
    u"ÓßÔÒõÕµþÞÚÛÙýÝ¯´"
    u"\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";

// The glyphs the code page shows for control bytes, so a stray control byte
// in a line still takes its cell visibly.
constexpr char16_t cp850Low[33] =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

QChar cp850(unsigned char byte)
{
    if (byte >= 0x80)
        return QChar(cp850High[byte - 0x80]);
    if (byte < 0x20)
        return QChar(cp850Low[byte]);
    if (byte == 0x7F)
        return QChar(u'⌂');
    return QChar(byte);
}

// The length of the valid UTF-8 sequence starting at bytes[0], or 0.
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
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

QString fromBytes(const char* text, int length)
{
    if (!text)
        return QString();
    if (length < 0)
        length = int(std::strlen(text));
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    bool utf8 = true;
    for (int i = 0; i < length && utf8;) {
        int n = utf8SequenceLength(bytes + i, length - i);
        utf8 = n > 0;
        i += n;
    }
    if (utf8)
        return QString::fromUtf8(text, length);
    QString converted;
    converted.reserve(length);
    for (int i = 0; i < length; ++i)
        converted.append(bytes[i] < 0x80 ? QChar(bytes[i]) : cp850(bytes[i]));
    return converted;
}

std::string toBytes(const QString& text)
{
    return text.toStdString();
}

// One character per byte cell: a valid UTF-8 sequence shows as its character
// in the cell of its first byte and leaves the cells of its other bytes blank,
// so every later byte keeps the column the program counted for it. Any other
// byte shows as its code page 850 glyph.
int cellCharacter(const unsigned char* bytes, int available, char16_t* character)
{
    int n = utf8SequenceLength(bytes, available);
    if (n <= 1) {
        *character = cp850(bytes[0]).unicode();
        return 1;
    }
    char32_t code = bytes[0] & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i)
        code = (code << 6) | (bytes[i] & 0x3F);
    *character = code < 0x10000 ? char16_t(code) : char16_t(QChar::ReplacementCharacter);
    return n;
}

} // namespace host
