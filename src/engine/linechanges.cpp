// Character comparison of a pair of changed lines: the common start and
// end are set aside, the rest is compared by the greedy shortest-edit
// search (Myers' O(ND) algorithm), at most changeSearchCap differences
// deep, and the result is cleaned for reading: a short stretch of common
// characters between two larger changes (the "r" and "n" that "brown" and
// "green" share) joins the changes, so a changed word shows as one.
#include "engine/linechanges.h"

#include "engine/characters.h"
#include "engine/linetable.h"
#include "engine/options.h"
#include "engine/pairing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// One stretch of the alignment of two lines: either common characters
// (common of them) or a change (removed characters of A, added of B).
struct Stretch {
    uint32_t common;
    uint32_t removed;
    uint32_t added;
};

// Marks in changedA and changedB the characters of a[0..n) and b[0..m)
// outside a shortest alignment; everything when that is more than the cap.
void compareMiddle(const ComparedCharacter* a, int n, const ComparedCharacter* b, int m,
                   std::vector<uint8_t>& changedA, std::vector<uint8_t>& changedB, int offsetA, int offsetB)
{
    const int cap = int(std::min<uint32_t>(changeSearchCap, uint32_t(n + m)));
    // frontier[d] holds, for every diagonal k from -d to d, the furthest x
    // reached with d differences.
    std::vector<int> v(size_t(2 * cap + 3), 0);
    const int centre = cap + 1;
    std::vector<std::vector<int>> frontier;
    int found = -1;
    for (int d = 0; d <= cap && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && v[size_t(centre + k - 1)] < v[size_t(centre + k + 1)])
                        ? v[size_t(centre + k + 1)]
                        : v[size_t(centre + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[x].key == b[y].key) {
                ++x;
                ++y;
            }
            v[size_t(centre + k)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        frontier.emplace_back(v.begin() + centre - d, v.begin() + centre + d + 1);
    }
    if (found < 0) {
        std::fill(changedA.begin() + offsetA, changedA.begin() + offsetA + n, 1);
        std::fill(changedB.begin() + offsetB, changedB.begin() + offsetB + m, 1);
        return;
    }
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& previous = frontier[size_t(d - 1)]; // diagonals -(d-1)..d-1
        const auto reach = [&previous, d](int k) { return previous[size_t(k + d - 1)]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && reach(k - 1) < reach(k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = reach(previousK);
        const int previousY = previousX - previousK;
        if (down)
            changedB[size_t(offsetB + previousY)] = 1;
        else
            changedA[size_t(offsetA + previousX)] = 1;
        x = previousX;
        y = previousY;
    }
}

// The alignment as stretches, with short common stretches between larger
// changes joined to them.
std::vector<Stretch> stretchesOf(const std::vector<uint8_t>& changedA, const std::vector<uint8_t>& changedB)
{
    std::vector<Stretch> stretches;
    for (size_t i = 0, j = 0; i < changedA.size() || j < changedB.size();) {
        const bool common = i < changedA.size() && j < changedB.size() && !changedA[i] && !changedB[j];
        if (stretches.empty() || (stretches.back().common != 0) != common)
            stretches.push_back({0, 0, 0});
        Stretch& s = stretches.back();
        if (common) {
            ++s.common;
            ++i;
            ++j;
        } else if (i < changedA.size() && changedA[i]) {
            ++s.removed;
            ++i;
        } else {
            ++s.added;
            ++j;
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t k = 1; k + 1 < stretches.size(); ++k) {
            Stretch& before = stretches[k - 1];
            const Stretch& middle = stretches[k];
            const Stretch& after = stretches[k + 1];
            if (middle.common == 0 || middle.common > std::max(before.removed, before.added) ||
                middle.common > std::max(after.removed, after.added))
                continue;
            before.removed += middle.common + after.removed;
            before.added += middle.common + after.added;
            stretches.erase(stretches.begin() + std::ptrdiff_t(k), stretches.begin() + std::ptrdiff_t(k) + 2);
            joined = true;
        }
    }
    return stretches;
}

// The characters' changed ranges as byte ranges, neighbours joined.
void toBytes(const std::vector<ComparedCharacter>& characters, const std::vector<uint8_t>& changed,
             std::vector<ChangedBytes>& ranges)
{
    ranges.clear();
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!changed[i])
            continue;
        const uint32_t first = characters[i].offset, end = first + characters[i].length;
        if (!ranges.empty() && ranges.back().end == first)
            ranges.back().end = end;
        else
            ranges.push_back({first, end});
    }
}

// Marks the changed characters of two lines.
void compareLines(const std::vector<ComparedCharacter>& a, const std::vector<ComparedCharacter>& b,
                  std::vector<uint8_t>& changedA, std::vector<uint8_t>& changedB)
{
    changedA.assign(a.size(), 0);
    changedB.assign(b.size(), 0);
    const int n = int(a.size()), m = int(b.size());
    int start = 0;
    while (start < n && start < m && a[size_t(start)].key == b[size_t(start)].key)
        ++start;
    int end = 0;
    while (end < n - start && end < m - start && a[size_t(n - 1 - end)].key == b[size_t(m - 1 - end)].key)
        ++end;
    compareMiddle(a.data() + start, n - start - end, b.data() + start, m - start - end, changedA, changedB, start,
                  start);
    // Marks along the alignment's stretches, joined ones included.
    const std::vector<Stretch> stretches = stretchesOf(changedA, changedB);
    size_t i = 0, j = 0;
    for (const Stretch& s : stretches) {
        const bool change = s.removed != 0 || s.added != 0;
        for (uint32_t k = 0; k < s.common + s.removed; ++k)
            changedA[i++] = change;
        for (uint32_t k = 0; k < s.common + s.added; ++k)
            changedB[j++] = change;
    }
}

// A few screens of pairs: a repaint finds every pair it shows here.
constexpr size_t cacheSize = 256;
struct CachedPair {
    uint32_t generation; // pairingGeneration it belongs to; 0 for none
    LineNumber a;        // the pair's file A line
    std::vector<ChangedBytes> rangesA;
    std::vector<ChangedBytes> rangesB;
};
CachedPair cache[cacheSize];

} // namespace

const ChangedBytes* changedBytes(LineNumber line, uint32_t* count)
{
    *count = 0;
    const LineNumber partner =
        linePartner != nullptr && line >= 1 && line <= totalLines ? linePartner[line] : 0;
    if (partner == 0)
        return nullptr;
    const LineNumber a = std::min(line, partner), b = std::max(line, partner);
    CachedPair& entry = cache[size_t(a) % cacheSize];
    if (entry.generation != pairingGeneration || entry.a != a) {
        static std::vector<ComparedCharacter> charactersA, charactersB;
        static std::vector<uint8_t> changedA, changedB;
        comparedCharacters(a, jobOptions, charactersA);
        comparedCharacters(b, jobOptions, charactersB);
        compareLines(charactersA, charactersB, changedA, changedB);
        toBytes(charactersA, changedA, entry.rangesA);
        toBytes(charactersB, changedB, entry.rangesB);
        entry.generation = pairingGeneration;
        entry.a = a;
    }
    const std::vector<ChangedBytes>& ranges = line == a ? entry.rangesA : entry.rangesB;
    *count = uint32_t(ranges.size());
    return ranges.data();
}
