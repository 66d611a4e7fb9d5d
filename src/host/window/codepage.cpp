// The program's bytes as characters. Files and names on Linux are mostly
// UTF-8 and sometimes Latin-1 or Windows-1252, often mixed within one file,
// so text is read character by character: a valid UTF-8 sequence is one
// character; any other byte is one Windows-1252 character. The control
// bytes and the five bytes Windows-1252 leaves unassigned show the glyphs
// of code page 850 instead, so that every byte stays visible in its cell.
#include "host/window/layer.h"

#include <cstring>

namespace host {

namespace {

// Windows-1252, bytes 0x80 to 0x9F; the unassigned 0x81, 0x8D, 0x8F, 0x90
// and 0x9D keep their code page 850 letters.
constexpr char16_t windows1252High[33] =
    u"€ü‚ƒ„…†‡ˆ‰Š‹ŒìŽÅ"
    u"É‘’“”•–—˜™š›œØžŸ";

// The glyphs code page 850 shows for control bytes.
constexpr char16_t controlGlyphs[33] =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

constexpr unsigned char deleteByte = 0x7F;
constexpr char16_t deleteGlyph = u'⌂';

// The character a lone byte stands for.
char16_t byteCharacter(unsigned char byte)
{
    if (byte < 0x20)
        return controlGlyphs[byte];
    if (byte == deleteByte)
        return deleteGlyph;
    if (byte >= 0x80 && byte < 0xA0)
        return windows1252High[byte - 0x80];
    return byte; // ASCII, and Latin-1 from 0xA0 on
}

} // namespace

int readCharacter(const unsigned char* bytes, int available, char32_t* character)
{
    const int n = utf8SequenceLength(bytes, available);
    if (n <= 1) {
        *character = byteCharacter(bytes[0]);
        return 1;
    }
    char32_t code = bytes[0] & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i)
        code = (code << 6) | (bytes[i] & 0x3F);
    *character = code;
    return n;
}

QString fromBytes(const char* text, int length)
{
    if (!text)
        return QString();
    if (length < 0)
        length = int(std::strlen(text));
    auto* bytes = reinterpret_cast<const unsigned char*>(text);
    QString converted;
    converted.reserve(length);
    for (int i = 0; i < length;) {
        // Plain ASCII stays itself: tabs and line ends of menu and box texts keep their meaning.
        if (bytes[i] < 0x80) {
            converted.append(QChar(bytes[i++]));
            continue;
        }
        char32_t character;
        i += readCharacter(bytes + i, length - i, &character);
        converted.append(QStringView(QChar::fromUcs4(character)));
    }
    return converted;
}

std::string toBytes(const QString& text)
{
    return text.toStdString();
}

} // namespace host

LONG hostCharacterCells(const char* bytes, LONG available, LONG* cells)
{
    if (!bytes || available < 1) {
        if (cells)
            *cells = 0;
        return 0;
    }
    char32_t character;
    const int taken = host::readCharacter(reinterpret_cast<const unsigned char*>(bytes), int(available), &character);
    if (cells)
        *cells = taken == 1 ? 1 : host::cellsOf(character);
    return taken;
}
