// Reading and writing the settings record under "DUV"/"Options". Neither
// direction reports anything: an unreadable value leaves the defaults, and a
// failed write loses the changes silently.
#include "shell/profile.h"

#include "dialogs/fonts.h"
#include "shell/main.h"
#include "shell/settings.h"

#include <cstring>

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
    if (frameWindow != NULLHANDLE)
        WinStoreWindowPos(profileApplication, geometryKey, frameWindow);
}
