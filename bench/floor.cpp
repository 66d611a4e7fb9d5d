// Benchmark floor: the least work any line comparison of two files must do.
// It reads both files into one freshly allocated buffer and hashes every line
// in one pass, with the same multiplier recurrence and default blank rule as
// the engine, keeps one hash a line (any comparison must tell its lines
// apart), and prints a checksum so the work cannot be optimised away.
// duv-compose is timed against this program.
//
// usage: duv-bench-floor FILE_A FILE_B
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int hashedBytes = 512; // a line's bytes beyond these do not count
constexpr uint32_t multiplierSeed = 0xABCDEF01u;

// Appends one file to buffer at used, ending its last line; returns the
// new used, or -1.
long readFile(const char* path, char* buffer, long used, long size)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    long got = 0;
    while (got < size) {
        ssize_t n = read(fd, buffer + used + got, size_t(size - got));
        if (n <= 0)
            break;
        got += n;
    }
    close(fd);
    if (got != size)
        return -1;
    // A last line without LF still ends, as the engine's end marker ends it.
    if (size == 0 || buffer[used + size - 1] != '\n')
        buffer[used + size++] = '\n';
    return used + size;
}

long fileSize(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 ? long(status.st_size) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: duv-bench-floor FILE_A FILE_B\n", stderr);
        return 2;
    }
    long sizeA = fileSize(argv[1]);
    long sizeB = fileSize(argv[2]);
    if (sizeA < 0 || sizeB < 0)
        return 1;
    char* buffer = static_cast<char*>(std::malloc(size_t(sizeA + sizeB + 2)));
    long used = buffer ? readFile(argv[1], buffer, 0, sizeA) : -1;
    used = used >= 0 ? readFile(argv[2], buffer, used, sizeB) : -1;
    if (used < 0)
        return 1;

    uint32_t multipliers[hashedBytes];
    multipliers[0] = multiplierSeed;
    for (int i = 1; i < hashedBytes; ++i)
        multipliers[i] = 5 * multipliers[i - 1] + multiplierSeed;

    // A line takes at least one byte, so this many hashes always fit.
    uint32_t* lineHashes = static_cast<uint32_t*>(std::malloc(size_t(used) * sizeof(uint32_t)));
    if (lineHashes == nullptr)
        return 1;
    long lines = 0;
    uint32_t sum = 0;
    int k = 0;
    for (const unsigned char* p = reinterpret_cast<unsigned char*>(buffer); p < reinterpret_cast<unsigned char*>(buffer) + used; ++p) {
        unsigned char v = *p;
        if (v > 0x20 && k < hashedBytes)
            sum += v * multipliers[k++];
        if (v == '\n') {
            lineHashes[lines++] = sum;
            sum = 0;
            k = 0;
        }
    }
    uint32_t check = 0;
    for (long i = 0; i < lines; ++i)
        check ^= lineHashes[i] + uint32_t(i);
    std::printf("%ld lines, checksum %08x\n", lines, check);
    std::free(lineHashes);
    std::free(buffer);
    return 0;
}
