// Benchmark pair generator: writes pairs of text files that differ in known
// ways into one folder, as NAME-a.txt and NAME-b.txt, and lists the names on
// standard output. The text is made-up program code from a fixed seed, so
// every run writes the same bytes.
//
// usage: duv-bench-gen OUTPUT_FOLDER [--large]
//
// With --large it writes only the pairs of 250,000, 1,000,000 and 4,000,000
// lines a file instead.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Lines per pair: both files together, as the engine counts them.
constexpr int pairSizes[] = {2000, 16000, 65535};
// Lines per file of the large pairs, written with --large.
constexpr struct {
    int lines;
    const char* name;
} largeSizes[] = {{250000, "2x250k"}, {1000000, "2x1M"}, {4000000, "2x4M"}};
// Lines of the pair whose file B is file A upside down: every line unique,
// so that each is a block of its own with a connector of its own.
constexpr int reversedLines = 32767;

// Lines that recur in code, so that not every line is unique.
constexpr const char* commonLines[] = {"", "}", "{", "    }", "        break;", "    return 0;", "#endif", "else"};

constexpr const char* words[] = {
    "int", "count", "value", "return", "if", "for", "while", "buffer", "size", "index", "line", "next",
    "prev", "table", "hash", "file", "text", "start", "end", "width", "height", "colour", "left", "right",
    "=", "+", "-", "*", "(", ")", "==", "!=", "<", ">", "&&", "||", "0", "1", "2", "16", "256", "const",
    "char", "static", "unsigned", "block", "offset", "length", "result", "status", "error", "flag"};

uint64_t randomState = 0x9E3779B97F4A7C15u;

// splitmix64: small, fast and the same on every machine.
uint64_t nextRandom()
{
    uint64_t z = (randomState += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

uint32_t randomBelow(uint32_t bound)
{
    return uint32_t(nextRandom() % bound);
}

std::string randomLine()
{
    if (randomBelow(10) == 0)
        return commonLines[randomBelow(sizeof commonLines / sizeof *commonLines)];
    std::string line(4 * randomBelow(4), ' ');
    int wordCount = 3 + int(randomBelow(7));
    for (int w = 0; w < wordCount; ++w) {
        if (w > 0)
            line += ' ';
        line += words[randomBelow(sizeof words / sizeof *words)];
    }
    return line + ";";
}

std::vector<std::string> randomFile(int lines)
{
    std::vector<std::string> file;
    for (int i = 0; i < lines; ++i)
        file.push_back(randomLine());
    return file;
}

// Each line replaced by a new one with the given chance in percent.
std::vector<std::string> changed(const std::vector<std::string>& file, uint32_t percent)
{
    std::vector<std::string> result = file;
    for (std::string& line : result)
        if (randomBelow(100) < percent)
            line = randomLine();
    return result;
}

// Eight equal parts; parts 1 and 5 swap places, and so do 6 and 7.
std::vector<std::string> movedBlocks(const std::vector<std::string>& file)
{
    constexpr int order[8] = {0, 5, 2, 3, 4, 1, 7, 6};
    size_t part = file.size() / 8;
    std::vector<std::string> result;
    for (int p : order) {
        size_t from = size_t(p) * part;
        size_t to = p == 7 ? file.size() : from + part;
        result.insert(result.end(), file.begin() + long(from), file.begin() + long(to));
    }
    return result;
}

// "line 1", "line 2", ...: lines whose hashes often agree though they differ.
std::vector<std::string> numberedFile(int lines)
{
    std::vector<std::string> file;
    for (int i = 1; i <= lines; ++i)
        file.push_back("line " + std::to_string(i));
    return file;
}

// Each numbered line replaced, with the given chance in percent, by one with
// a number the file does not have.
std::vector<std::string> renumbered(const std::vector<std::string>& file, uint32_t percent)
{
    std::vector<std::string> result = file;
    for (size_t i = 0; i < result.size(); ++i)
        if (randomBelow(100) < percent)
            result[i] = "line " + std::to_string(1000000 + i);
    return result;
}

// Lines of the given length in bytes (without the LF) made of program words.
std::vector<std::string> longFile(int lines, size_t length)
{
    std::vector<std::string> file;
    for (int i = 0; i < lines; ++i) {
        std::string line;
        while (line.size() < length)
            line += randomLine() + ' ';
        line.resize(length);
        file.push_back(line);
    }
    return file;
}

// Each line changed, with the given chance in percent, in one byte at or
// after offset from: a change the hash of its first 512 bytes cannot see.
std::vector<std::string> changedLate(const std::vector<std::string>& file, uint32_t percent, size_t from)
{
    std::vector<std::string> result = file;
    for (std::string& line : result)
        if (randomBelow(100) < percent) {
            char& byte = line[from + randomBelow(uint32_t(line.size() - from))];
            byte = byte == '#' ? '@' : '#';
        }
    return result;
}

std::vector<std::string> everyOtherLine(const std::vector<std::string>& file)
{
    std::vector<std::string> result = file;
    for (size_t i = 1; i < result.size(); i += 2)
        result[i] = randomLine();
    return result;
}

// 1 % of the lines changed, then a block of a twentieth of the file moved
// from a quarter of the way down to three quarters.
std::vector<std::string> changedAndMoved(const std::vector<std::string>& file)
{
    std::vector<std::string> result = changed(file, 1);
    const long part = long(result.size() / 20), from = long(result.size() / 4);
    std::vector<std::string> block(result.begin() + from, result.begin() + from + part);
    result.erase(result.begin() + from, result.begin() + from + part);
    result.insert(result.begin() + long(result.size() * 3 / 4), block.begin(), block.end());
    return result;
}

std::vector<std::string> uniqueLines(int lines)
{
    std::vector<std::string> file = randomFile(lines);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] += " // " + std::to_string(i);
    return file;
}

int writeFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

int writePair(const std::string& folder, const std::string& name, const std::vector<std::string>& a,
              const std::vector<std::string>& b)
{
    if (!writeFile(folder + "/" + name + "-a.txt", a) || !writeFile(folder + "/" + name + "-b.txt", b)) {
        std::fprintf(stderr, "duv-bench-gen: can't write %s in %s\n", name.c_str(), folder.c_str());
        return 0;
    }
    std::printf("%s\n", name.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool large = argc == 3 && std::string(argv[2]) == "--large";
    if (argc != 2 && !large) {
        std::fputs("usage: duv-bench-gen OUTPUT_FOLDER [--large]\n", stderr);
        return 2;
    }
    std::string folder = argv[1];
    if (large) {
        for (const auto& size : largeSizes) {
            std::vector<std::string> a = randomFile(size.lines);
            const std::string name = size.name;
            if (!writePair(folder, name + "-changed1", a, changedAndMoved(a)) ||
                !writePair(folder, name + "-moved", a, movedBlocks(a)) ||
                !writePair(folder, name + "-alternate", a, everyOtherLine(a)))
                return 1;
        }
        return 0;
    }
    for (int total : pairSizes) {
        std::vector<std::string> a = randomFile(total / 2);
        std::string size = std::to_string(total);
        int ok = writePair(folder, size + "-identical", a, a) &&
                 writePair(folder, size + "-changed1", a, changed(a, 1)) &&
                 writePair(folder, size + "-changed10", a, changed(a, 10)) &&
                 writePair(folder, size + "-changed50", a, changed(a, 50)) &&
                 writePair(folder, size + "-moved", a, movedBlocks(a)) &&
                 writePair(folder, size + "-alternate", a, everyOtherLine(a)) &&
                 writePair(folder, size + "-disjoint", a, randomFile(total / 2));
        if (!ok)
            return 1;
    }
    const std::vector<std::string> numbered = numberedFile(32767);
    const std::vector<std::string> longLines = longFile(4000, 2000);
    const std::vector<std::string> unique = uniqueLines(reversedLines);
    const std::vector<std::string> reversed(unique.rbegin(), unique.rend());
    if (!writePair(folder, "65534-numbered1", numbered, renumbered(numbered, 1)) ||
        !writePair(folder, "8000-long10", longLines, changedLate(longLines, 10, 600)) ||
        !writePair(folder, std::to_string(2 * reversedLines) + "-reversed", unique, reversed))
        return 1;
    return 0;
}
