// Output of duv-compose. Within one file a line ends where the next begins,
// so consecutive composite lines of one file form one span of fileBuffer
// (a line without a line end ends its file, and so its span):
// long spans are written straight from there, short ones are gathered in a
// small buffer first. A composite of 65535 lines costs a handful of system
// calls, and memory that does not grow with the files.
#include "output.h"

#include "engine/lineend.h"
#include "engine/linechanges.h"
#include "engine/linetable.h"
#include "engine/pairing.h"
#include "host/base/base.h"

#include <cstdint>
#include <cstring>

namespace {

// Large enough that a pipe gets full writes; small enough to cost few pages.
constexpr size_t outputCapacity = 64 * 1024;

char outputBuffer[outputCapacity];
size_t outputUsed;
HFILE outputFile;
int outputError; // errno of the failed write; later output is dropped

void writeOut(const char* bytes, size_t count)
{
    ULONG written = 0;
    if (count > 0 && outputError == 0)
        outputError = int(DosWrite(outputFile, bytes, ULONG(count), &written));
}

void flushOutput()
{
    writeOut(outputBuffer, outputUsed);
    outputUsed = 0;
}

void emit(const char* bytes, size_t count)
{
    if (count > outputCapacity - outputUsed) {
        flushOutput();
        if (count >= outputCapacity) {
            writeOut(bytes, count);
            return;
        }
    }
    std::memcpy(outputBuffer + outputUsed, bytes, count);
    outputUsed += count;
}

// Appends value in decimal.
void emitDecimal(uint32_t value)
{
    char digits[12];
    char* start = digits + sizeof digits;
    do {
        *--start = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    emit(start, size_t(digits + sizeof digits - start));
}

// Appends value in decimal followed by the separator byte.
void emitNumber(uint32_t value, char separator)
{
    emitDecimal(value);
    emit(&separator, 1);
}

// The changed characters of line as columns, characters counted from 1.
void emitChangedColumns(LineNumber line)
{
    uint32_t count = 0;
    const ChangedBytes* ranges = changedBytes(line, &count);
    if (count == 0) {
        emit("-", 1);
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(lineText[line]);
    const uint32_t length = lineLength(line);
    uint32_t column = 1, offset = 0;
    const auto advanceTo = [&](uint32_t wanted) {
        while (offset < wanted) {
            const int taken = utf8SequenceLength(text + offset, int(length - offset));
            offset += taken > 1 ? uint32_t(taken) : 1;
            ++column;
        }
    };
    for (uint32_t r = 0; r < count; ++r) {
        advanceTo(ranges[r].first);
        emitNumber(column, '-');
        // The range's last character is the one before its end.
        advanceTo(ranges[r].end);
        if (r + 1 < count)
            emitNumber(column - 1, ',');
        else
            emitDecimal(column - 1);
    }
}

void startOutput(HFILE file)
{
    outputFile = file;
    outputUsed = 0;
    outputError = 0;
}

int finishOutput()
{
    flushOutput();
    return outputError;
}

} // namespace

int writeComposite(HFILE file)
{
    startOutput(file);
    const char* spanStart = nullptr;
    size_t spanLength = 0;
    int32_t spanLast = 0; // the last line of the span
    for (int32_t line = nextLine[0]; line != 0; line = nextLine[line]) {
        const char* text = lineText[line];
        if (text != spanStart + spanLength) {
            if (spanLength > 0) {
                emit(spanStart, spanLength);
                // Only a span's last line can lack its line end.
                const char* end = nullptr;
                if (const uint32_t added = lineEndToAdd(spanLast, &end); added > 0)
                    emit(end, added);
            }
            spanStart = text;
            spanLength = 0;
        }
        spanLength += lineLength(line);
        spanLast = line;
    }
    // The last line keeps its bytes as they are.
    if (spanLength > 0)
        emit(spanStart, spanLength);
    return finishOutput();
}

int writeAnnotated(HFILE file, bool changes)
{
    startOutput(file);
    int32_t nA = lineCount[0];
    for (int32_t line = nextLine[0]; line != 0; line = nextLine[line]) {
        bool inA = line <= nA;
        int32_t partner = lineLink[line];
        emit(inA ? "A " : "B ", 2);
        emitNumber(uint32_t(inA ? line : line - nA), ' ');
        emitNumber(lineColour[line], ' ');
        emitNumber(lineBackground[line], ' ');
        emitNumber(uint32_t(partner == 0 ? 0 : inA ? partner - nA : partner), changes ? ' ' : '\t');
        if (changes) {
            const int32_t paired = linePartner != nullptr ? linePartner[line] : 0;
            emitNumber(uint32_t(paired == 0 ? 0 : inA ? paired - nA : paired), ' ');
            emitChangedColumns(line);
            emit("\t", 1);
        }
        size_t length = lineLength(line);
        emit(lineText[line], length - (length > 0 && lineText[line][length - 1] == lineFeed));
        emit("\n", 1);
    }
    return finishOutput();
}
