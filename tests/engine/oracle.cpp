// The matching and the composite built the plain way, step by step as the
// rules state them. Matching: lines keyed by their hashed bytes, chains as
// lists per key, pairs of keys that occur once in each file, extensions in
// ascending anchor order, colours from the three neighbours. Composite: scan
// the A range for the first longest run of equal colour whose partners lie
// in the B range, place it, divide around it; merge when none is found.
#include "oracle.h"

#include "engine/linetable.h"
#include "engine/options.h"

#include <map>

namespace {

// Leaves nextLine of the new line unset; the next append or the closing links of oracleComposite
// fill it in.
void append(int32_t line, int32_t& last)
{
    prevLine[line] = last;
    nextLine[last] = line;
    last = line;
    lineCount[2]++;
}

// Needs line <= hi. The first line is taken unconditionally, so a call moves the merge forward by
// at least one line.
void appendGroup(int32_t& line, int32_t hi, int32_t& last)
{
    const uint16_t colour = lineColour[line];
    append(line++, last);
    while (line <= hi && lineColour[line] == colour)
        append(line++, last);
}

} // namespace

std::string oracleHashedBytes(const std::string& line)
{
    std::string bytes;
    size_t kept = 0; // length up to the last byte above 0x20
    size_t p = 0;
    if (jobOptions.ignoreLeadingBlanks)
        while (p < line.size() && (unsigned char)line[p] <= 0x20 && line[p] != '\n')
            p++;
    for (; p < line.size(); p++) {
        unsigned char v = (unsigned char)line[p];
        // Dropping '\r' makes a CR LF line equal to its LF twin; with all blanks ignored, the '\n'
        // goes as well.
        if (jobOptions.ignoreAllBlanks ? v <= 0x20 : v == '\r')
            continue;
        if (!jobOptions.caseSensitive && v >= 'A' && v <= 'Z')
            v = (unsigned char)(v + 32);
        bytes += char(v);
        if (v > 0x20)
            kept = bytes.size();
    }
    // Cuts behind the last non-blank byte, '\n' included: "a b  \n" gives "a b", and a blank line
    // gives nothing.
    if (jobOptions.ignoreTrailingBlanks && !jobOptions.ignoreAllBlanks)
        bytes.resize(kept);
    return bytes;
}

OracleMatch oracleMatch()
{
    const int32_t nA = lineCount[0];
    const int32_t total = totalLines;
    std::vector<std::string> key(total + 2);
    std::map<std::string, std::vector<int32_t>> occurrences;
    for (int32_t line = 1; line <= total; line++) {
        key[line] = oracleHashedBytes(std::string(lineText[line], lineLength(line)));
        occurrences[key[line]].push_back(line);
    }
    // Slots 0 and total + 1 are spare, so neighbour lookups stay in bounds. Link 0 and colour 4
    // mean unmatched.
    OracleMatch m{std::vector<int32_t>(total + 2, 0), std::vector<uint16_t>(total + 2, 4)};
    std::vector<int32_t>& link = m.links;
    for (const auto& [bytes, lines] : occurrences)
        if (lines.size() == 2 && lines[0] <= nA && lines[1] > nA) {
            link[lines[0]] = lines[1];
            link[lines[1]] = lines[0];
        }
    const auto pairable = [&](int32_t a, int32_t b) { return key[a] == key[b] && link[a] == 0 && link[b] == 0; };
    for (int32_t i = 0; i <= nA + 1; i++) {
        const int32_t j = i == 0 ? nA : i == nA + 1 ? total + 1 : link[i];
        if (j == 0)
            continue;
        for (int32_t d = 1; i + d <= nA && j + d <= total && pairable(i + d, j + d); d++) {
            link[i + d] = j + d;
            link[j + d] = i + d;
        }
        for (int32_t d = 1; i - d >= 1 && j - d > nA && pairable(i - d, j - d); d++) {
            link[i - d] = j - d;
            link[j - d] = i - d;
        }
    }
    std::vector<uint16_t>& colour = m.colours;
    for (int32_t i = 1; i <= nA;) {
        if (link[i] == 0) {
            i++;
            continue;
        }
        int32_t end = i;
        while (end + 1 <= nA && link[end + 1] != 0 && link[end + 1] == link[end] + 1)
            end++;
        const int32_t startB = link[i], lastB = link[end];
        uint16_t c = 0;
        // Three neighbours can rule out at most three colours, so c stays below 4. The block after
        // this one in file A is still uncoloured and will check against this one.
        const auto taken = [&](uint16_t k) {
            return (i > 1 && colour[i - 1] == k) || (startB - 1 > nA && colour[startB - 1] == k) ||
                   (lastB < total && colour[lastB + 1] == k);
        };
        while (taken(c))
            c++;
        for (int32_t a = i; a <= end; a++)
            colour[a] = colour[link[a]] = c;
        i = end + 1;
    }
    m.links = std::vector<int32_t>(link.begin() + 1, link.end() - 1);
    m.colours = std::vector<uint16_t>(colour.begin() + 1, colour.end() - 1);
    return m;
}

// Ranges are inclusive and may be empty; prev and next are the list neighbours to link between, 0
// at the outer ends. lineCount[2] is only added to, so the caller zeroes it first.
void oracleComposite(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi, int32_t prev, int32_t next)
{
    int32_t length = 0, start = 0, bestLength = 0, bestStart = 0;
    for (int32_t i = aLo; i <= aHi; i++) {
        if (lineLink[i] < bLo || lineLink[i] > bHi)
            continue;
        // Colour alone marks a run, since touching blocks differ in colour. Divisions fall on
        // block edges, so a block's partners lie wholly inside the B range or wholly outside.
        if (i == aLo || lineColour[i] != lineColour[i - 1]) {
            length = 1;
            start = i;
        } else {
            length++;
        }
        // Strictly greater, so the first of equally long runs wins.
        if (length > bestLength) {
            bestLength = length;
            bestStart = start;
        }
    }
    if (bestLength > 0) {
        const int32_t s = bestStart;
        const int32_t e = s + bestLength - 1;
        // Links only the inside of the run; the two recursive calls set prevLine[s] and
        // nextLine[e].
        for (int32_t i = s; i <= e; i++) {
            if (i != s)
                prevLine[i] = i - 1;
            if (i != e)
                nextLine[i] = i + 1;
        }
        // The file B partners get the background but no place in the list, so each pair counts
        // once.
        for (int32_t i = s; i <= e; i++) {
            lineBackground[lineLink[i]] = 7;
            lineBackground[i] = 7;
            lineCount[2]++;
        }
        // With A 1..10, B 11..20 and run 4..6 matched to 15..17, the sides are 1..3 with 11..14
        // and 7..10 with 18..20. An empty side must still be called, as it joins prev to next.
        oracleComposite(aLo, s - 1, bLo, lineLink[s] - 1, prev, s);
        oracleComposite(e + 1, aHi, lineLink[e] + 1, bHi, e, next);
        return;
    }
    // Lines still linked here have partners outside the other range, so they are listed in their
    // own file's place.
    int32_t a = aLo, b = bLo, last = prev;
    while (a <= aHi || b <= bHi) {
        if (jobOptions.interleaveUnmatched)
            while (a <= aHi && b <= bHi && lineLink[a] == 0 && lineLink[b] == 0) {
                append(a++, last);
                append(b++, last);
            }
        while (a <= aHi && lineLink[a] == 0)
            append(a++, last);
        while (b <= bHi && lineLink[b] == 0)
            append(b++, last);
        // The loops above stop only at a linked line or the range's end, so this takes one whole
        // moved block.
        if (a <= aHi)
            appendGroup(a, aHi, last);
        if (b <= bHi)
            appendGroup(b, bHi, last);
    }
    nextLine[last] = next;
    prevLine[next] = last;
}
