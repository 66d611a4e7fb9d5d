// Random file pairs through the whole comparison job, checked against the
// plain construction of the same rules (tests/engine/oracle): the partners
// and colours of every line, then the composite's order, length and
// backgrounds, under both interleave settings. The first input byte picks
// the options; the rest is file A, a 0x00 byte, file B. Any difference
// aborts, which is how a fuzzer reports a finding.
#include "oracle.h"

#include "engine/linetable.h"
#include "engine/loading.h"
#include "engine/options.h"
#include "engine/worker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t pathLength = 4096;
char bufferA[pathLength];
char bufferB[pathLength];

struct Composite {
    std::vector<int32_t> list;
    int32_t count;
    std::vector<uint16_t> backgrounds;
    bool operator==(const Composite&) const = default;
};

Composite composite()
{
    Composite c{{}, lineCount[2], {}};
    for (int32_t line = nextLine[0]; line != 0 && c.list.size() <= size_t(nextFreeLine); line = nextLine[line])
        c.list.push_back(line);
    c.backgrounds.assign(lineBackground + 1, lineBackground + totalLines + 1);
    return c;
}

// The plain composite over the matching the job made.
Composite plainComposite()
{
    for (int32_t line = 1; line <= totalLines; line++)
        lineBackground[line] = line <= lineCount[0] ? 5 : 6;
    lineCount[2] = 0;
    nextLine[0] = prevLine[0] = 0;
    oracleComposite(1, lineCount[0], lineCount[0] + 1, totalLines, 0, 0);
    return composite();
}

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "engine fuzz: %s (options %u%u%u%u%u)\n", what, jobOptions.ignoreLeadingBlanks,
                 jobOptions.ignoreTrailingBlanks, jobOptions.ignoreAllBlanks, jobOptions.caseSensitive,
                 jobOptions.interleaveUnmatched);
    std::abort();
}

void writeFile(const char* path, std::string_view bytes)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        finding("cannot write a fixture file");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/duv-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    std::snprintf(bufferA, pathLength, "%s/a.txt", folder);
    std::snprintf(bufferB, pathLength, "%s/b.txt", folder);
    pathA = bufferA;
    pathB = bufferB;
    maxPathLength = pathLength;
    return DosCreateEventSem(nullptr, &workEvent, 0, 0) == NO_ERROR ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned options = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = rest.find('\0');
    writeFile(bufferA, rest.substr(0, split));
    writeFile(bufferB, split == rest.npos ? std::string_view() : rest.substr(split + 1));

    JobOptions handed = {uint16_t(options & 1), uint16_t(options >> 1 & 1), uint16_t(options >> 2 & 1),
                         uint16_t(options >> 3 & 1), uint16_t(options >> 4 & 1)};

    releaseByLevel(RELOAD);
    if (runComparison(RELOAD, handed) != JOB_DONE)
        return 0; // too many lines or no memory: a reported failure, not a finding
    const OracleMatch plain = oracleMatch();
    if (std::vector<int32_t>(lineLink + 1, lineLink + totalLines + 1) != plain.links)
        finding("partners differ from the plain matching");
    if (std::vector<uint16_t>(lineColour + 1, lineColour + totalLines + 1) != plain.colours)
        finding("colours differ from the plain matching");
    for (int round = 0; round < 2; round++) {
        const Composite fast = composite();
        if (plainComposite() != fast)
            finding("composite differs from the plain construction");
        handed.interleaveUnmatched ^= 1;
        if (runComparison(REBUILD_COMPOSITE, handed) != JOB_DONE)
            finding("rebuilding the composite failed");
    }
    return 0;
}
