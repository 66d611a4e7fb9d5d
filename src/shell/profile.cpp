// Reading and writing the settings record under "DUV"/"Options". Neither
// direction reports anything: an unreadable value leaves the defaults, and a
// failed write loses the changes silently.
#include "shell/profile.h"

#include "shell/handles.h"
#include "folderview/folderrows.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/tints.h"

#include <cstring>
#include <initializer_list>

namespace {

// The part of fontFaceName a face name may use, its NUL included.
constexpr size_t faceNameField = FACESIZE;

} // namespace

void readSettings()
{
    ULONG size = settingsSize;
    PrfQueryProfileData(HINI_USERPROFILE, profileApplication, profileKey, &settings, &size);
    // A stored face name without its NUL in the used part of the field is
    // damaged; it would be read past its end, so it counts as no saved font.
    if (std::memchr(settings.fontFaceName, '\0', faceNameField) == nullptr)
        settings.fontFaceName[0] = '\0';
    // The options are flags the commands flip between 0 and 1; any other
    // value (2 from another program, say) would show a check mark where the
    // viewer and the comparison see no option, and the first flip would only
    // take the mark away. Every value but 0 means on.
    for (uint16_t* option : {&settings.ignoreLeadingBlanks, &settings.ignoreTrailingBlanks, &settings.ignoreAllBlanks,
                             &settings.interleaveUnmatched, &settings.caseSensitive, &settings.showLineNumbers})
        *option = *option != 0 ? 1 : 0;
    uint8_t fullStrength = 0;
    ULONG fullStrengthSize = sizeof fullStrength;
    fullStrengthBackgrounds =
        PrfQueryProfileData(HINI_USERPROFILE, profileApplication, fullStrengthKey, &fullStrength, &fullStrengthSize) &&
        fullStrength != 0;
    uint8_t identical = 0;
    ULONG identicalSize = sizeof identical;
    showIdenticalRows =
        PrfQueryProfileData(HINI_USERPROFILE, profileApplication, showIdenticalKey, &identical, &identicalSize) &&
        identical != 0;
}

void writeSettings()
{
    if (currentFont != nullptr) {
        // Bytes after the new NUL keep what an older, longer name left there.
        const size_t length = strnlen(currentFont->attrs.szFacename, faceNameField - 1);
        std::memcpy(settings.fontFaceName, currentFont->attrs.szFacename, length);
        settings.fontFaceName[length] = '\0';
        settings.fontPointSize = currentFont->pointSize;
        settings.fontSelection = currentFont->attrs.fsSelection;
    }
    PrfWriteProfileData(HINI_USERPROFILE, profileApplication, profileKey, &settings, settingsSize);
    const uint8_t fullStrength = fullStrengthBackgrounds ? 1 : 0;
    PrfWriteProfileData(HINI_USERPROFILE, profileApplication, fullStrengthKey, &fullStrength, sizeof fullStrength);
    const uint8_t identical = showIdenticalRows ? 1 : 0;
    PrfWriteProfileData(HINI_USERPROFILE, profileApplication, showIdenticalKey, &identical, sizeof identical);
    if (frameWindow != NULLHANDLE)
        WinStoreWindowPos(profileApplication, geometryKey, frameWindow);
}
