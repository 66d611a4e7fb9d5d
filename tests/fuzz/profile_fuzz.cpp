// Random user profiles read as a start reads them: the bytes are the
// profile file, from which the settings record is read over the defaults
// and the main window's placement restored. The stored value is only ever
// copied as far as the buffer it is asked into reaches; the settings are
// the stored bytes over the defaults with every option 0 or 1 and a face
// name that ends inside its field; a placement is applied only from a
// record that reaches its end and holds sizes a window can have. Any
// difference aborts; a crash or a sanitizer report is a finding as well.
#include "fuzzlayer.h"
#include "host/host.h"
#include "shell/profile.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string profileFile;
HWND frame;

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "profile fuzz: %s\n", what.c_str());
    std::abort();
}

// The value stored under the name, asked for as the program asks: its size
// first, then all of it, then less than all into a guarded buffer.
std::vector<unsigned char> storedValue(const char* app, const char* key, bool* found)
{
    ULONG size = 0;
    *found = PrfQueryProfileData(HINI_USERPROFILE, app, key, nullptr, &size) != FALSE;
    if (!*found)
        return {};
    constexpr size_t guard = 16;
    constexpr unsigned char unwritten = 0xA5;
    std::vector<unsigned char> whole(size + guard, unwritten);
    ULONG wholeSize = size;
    if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, whole.data(), &wholeSize) || wholeSize != size)
        finding("a value that changes its size between two reads");
    for (size_t at = size; at < whole.size(); at++)
        if (whole[at] != unwritten)
            finding("a read past the size the value has");
    whole.resize(size);
    if (size > 0) {
        ULONG partSize = size / 2;
        std::vector<unsigned char> part(partSize + guard, unwritten);
        if (!PrfQueryProfileData(HINI_USERPROFILE, app, key, part.data(), &partSize) || partSize != size / 2)
            finding("a read into a smaller buffer that does not fill it");
        if (std::memcmp(part.data(), whole.data(), partSize) != 0)
            finding("a read into a smaller buffer that gives other bytes");
        for (size_t at = partSize; at < part.size(); at++)
            if (part[at] != unwritten)
                finding("a read past the buffer it was given");
    }
    return whole;
}

// The settings a start is left with, field by field against the bytes stored.
void checkSettings(const std::vector<unsigned char>& stored)
{
    unsigned char expected[settingsSize];
    std::memcpy(expected, &defaultSettings, settingsSize);
    if (!stored.empty())
        std::memcpy(expected, stored.data(), std::min<size_t>(stored.size(), settingsSize));
    const auto* read = reinterpret_cast<const unsigned char*>(&settings);
    const size_t face = offsetof(Settings, fontFaceName);
    const bool faceEnds = std::memchr(expected + face, '\0', FACESIZE) != nullptr;
    const size_t options[] = {offsetof(Settings, ignoreLeadingBlanks), offsetof(Settings, ignoreTrailingBlanks),
                              offsetof(Settings, ignoreAllBlanks),     offsetof(Settings, interleaveUnmatched),
                              offsetof(Settings, caseSensitive),       offsetof(Settings, showLineNumbers)};
    for (size_t option : options) {
        uint16_t storedOption = 0, readOption = 0;
        std::memcpy(&storedOption, expected + option, sizeof storedOption);
        std::memcpy(&readOption, read + option, sizeof readOption);
        if (readOption != (storedOption != 0 ? 1 : 0))
            finding("option at byte " + std::to_string(option) + " reads " + std::to_string(readOption));
        std::memcpy(expected + option, &readOption, sizeof readOption);
    }
    if (!faceEnds && settings.fontFaceName[0] != '\0')
        finding("a face name without its end in its field is kept");
    if (std::memchr(settings.fontFaceName, '\0', FACESIZE) == nullptr)
        finding("a face name that runs past its field");
    if (!faceEnds)
        expected[face] = '\0';
    for (size_t at = 0; at < settingsSize; at++)
        if (read[at] != expected[at])
            finding("settings byte " + std::to_string(at) + " is neither stored nor default");
}

// The placement record's fields, as the frame's placement keeps them.
struct Placement {
    int32_t x, y, cx, cy;
    uint32_t maximised;
};

// Only a whole record is applied: a shorter or a longer value is not one.
bool sensible(const std::vector<unsigned char>& stored)
{
    Placement p{};
    if (stored.size() != sizeof p)
        return false;
    std::memcpy(&p, stored.data(), sizeof p);
    const auto within = [](int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; };
    return within(p.cx, 1, 32767) && within(p.cy, 1, 32767) && within(p.x, -32767, 32767) &&
           within(p.y, -32767, 32767) && p.maximised <= 1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const FuzzLayer layer = startFuzzLayer();
    profileFile = layer.folder + "/duv/duv.ini";
    std::error_code error;
    std::filesystem::create_directories(layer.folder + "/duv", error);
    if (layer.anchor == NULLHANDLE || error)
        return 1;
    // Never shown: a placement of any size costs no pixels.
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Fuzz", 0, 0, 1, nullptr);
    return frame != NULLHANDLE ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(profileFile.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        finding("cannot write the profile");

    bool found = false;
    const std::vector<unsigned char> record = storedValue(profileApplication, profileKey, &found);
    settings = defaultSettings;
    readSettings();
    checkSettings(record);

    const std::vector<unsigned char> placement = storedValue(profileApplication, geometryKey, &found);
    if (WinRestoreWindowPos(profileApplication, geometryKey, frame) != (found && sensible(placement)))
        finding(found && sensible(placement) ? "a sensible placement is not restored"
                                             : "a placement restored from a record that is not whole or sensible");
    return 0;
}
