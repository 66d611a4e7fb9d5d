// Splitting a line into the characters a changed-line comparison compares.
#include "engine/characters.h"

#include "engine/linetable.h"
#include "host/base/base.h"

namespace {

constexpr unsigned char lastBlank = 0x20; // 0x00..0x20 are blanks, as the hash has them
constexpr uint32_t loneByteKeys = 0x110000; // above every code point

} // namespace

void textCharacters(const char* bytes, uint32_t length, const JobOptions& options,
                    std::vector<ComparedCharacter>& characters)
{
    characters.clear();
    const auto* text = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t shown = length;
    // The window shows a line up to its first CR or LF, and so it is compared.
    for (uint32_t i = 0; i < shown; ++i)
        if (text[i] == carriageReturn || text[i] == lineFeed) {
            shown = i;
            break;
        }
    const bool allBlanks = options.ignoreAllBlanks != 0;
    const bool foldCase = options.caseSensitive == 0;
    bool leading = options.ignoreLeadingBlanks != 0;
    for (uint32_t i = 0; i < shown;) {
        const int length = utf8SequenceLength(text + i, int(shown - i));
        uint32_t key;
        if (length > 1) {
            key = text[i] & (0xFFu >> (length + 1));
            for (int k = 1; k < length; ++k)
                key = (key << 6) | (text[i + uint32_t(k)] & 0x3Fu);
        } else {
            key = text[i] < 0x80 ? text[i] : loneByteKeys + text[i];
        }
        const uint32_t taken = length > 1 ? uint32_t(length) : 1;
        const bool blank = key <= lastBlank;
        leading = leading && blank;
        if (!(blank && (allBlanks || leading))) {
            if (foldCase && key - 'A' <= uint32_t('Z' - 'A'))
                key += 'a' - 'A';
            characters.push_back({key, i, taken});
        }
        i += taken;
    }
    if (options.ignoreTrailingBlanks != 0)
        while (!characters.empty() && characters.back().key <= lastBlank)
            characters.pop_back();
}

void comparedCharacters(LineNumber line, const JobOptions& options, std::vector<ComparedCharacter>& characters)
{
    textCharacters(lineText[line], lineLength(line), options, characters);
}
