// The font list: every public font of the display that is fixed-pitch, not a
// symbol font and made for the display's font resolution, as FontEntry records
// in a small sub-allocated heap of their own that lives as long as the client
// window. The list holds the fonts in the reverse of the host's order;
// currentFont is the saved face and size when met, else the smallest font.
#include "viewer/fontlist.h"

#include "engine/linetable.h"
#include "shell/problem.h"
#include "shell/settings.h"

#include <cstdio>
#include <cstring>

FontEntry* fontList;
FontEntry* currentFont;

namespace {

// The layer offers every fixed-pitch family at nine sizes, so a desktop with
// a dozen or more such families would fill 8 KiB of 72-byte entries and show
// a problem box at every start; 64 KiB holds some 900 entries, and the pages
// are committed only as entries are handed out.
constexpr ULONG fontHeapSize = 65536;
constexpr USHORT symbolCodePage = 65400;
// Larger than any point size, so the first usable font is taken.
constexpr SHORT noFontYet = 32000;

PVOID fontHeap;

bool usable(const FONTMETRICS& m, LONG xResolution, LONG yResolution)
{
    return m.sXDeviceRes == SHORT(xResolution) && m.sYDeviceRes == SHORT(yResolution) &&
           (m.fsType & FM_TYPE_FIXED) != 0 && m.usCodePage != symbolCodePage;
}

void fillEntry(FontEntry* entry, const FONTMETRICS& m)
{
    FATTRS& a = entry->attrs;
    a = FATTRS{};
    a.usRecordLength = sizeof(FATTRS);
    a.lMatch = m.lMatch;
    // The metrics' name is copied bounded: it need not end within its field.
    std::memcpy(a.szFacename, m.szFacename, FACESIZE - 1);
    a.szFacename[FACESIZE - 1] = '\0';
    a.idRegistry = m.idRegistry;
    a.usCodePage = m.usCodePage;
    a.lMaxBaselineExt = m.lMaxBaselineExt;
    a.lAveCharWidth = m.lAveCharWidth;
    a.fsFontUse = FATTR_FONTUSE_NOMIX;
    entry->next = nullptr;
    entry->pointSize = SHORT(m.sNominalPointSize / 10);
}

// The entry's name ends within FACESIZE bytes, so comparing no further stays
// inside the saved record even when its name field lacks a terminator.
bool isSavedFont(const FontEntry* entry)
{
    return std::strncmp(entry->attrs.szFacename, settings.fontFaceName, FACESIZE) == 0 &&
           entry->pointSize == settings.fontPointSize;
}

} // namespace

void freeFontList()
{
    if (fontHeap != nullptr) {
        DosSubUnsetMem(fontHeap);
        DosFreeMem(fontHeap);
        fontHeap = nullptr;
    }
    fontList = currentFont = nullptr;
}

FontEntry* buildFontList(HWND client)
{
    // One list at a time: a window made again builds a new one, and the old
    // heap must not stay behind.
    freeFontList();
    SHORT smallest = noFontYet;
    FontEntry* head = nullptr;
    currentFont = nullptr;

    HPS ps = WinGetPS(client);
    const HDC device = GpiQueryDevice(ps);
    LONG xResolution = 0, yResolution = 0;
    DevQueryCaps(device, CAPS_HORIZONTAL_FONT_RES, 1, &xResolution);
    DevQueryCaps(device, CAPS_VERTICAL_FONT_RES, 1, &yResolution);

    LONG requested = 0;
    const LONG available = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &requested, 0, nullptr);
    PVOID buffer = nullptr;
    if (available <= 0 ||
        DosAllocMem(&buffer, ULONG(available) * sizeof(FONTMETRICS), PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        WinReleasePS(ps);
        return nullptr;
    }
    auto* metrics = static_cast<FONTMETRICS*>(buffer);
    requested = available;
    GpiQueryFonts(ps, QF_PUBLIC, nullptr, &requested, sizeof(FONTMETRICS), metrics);
    WinReleasePS(ps);
    // The host may report fewer records than asked for; never read past them.
    const LONG returned = requested < available ? requested : available;

    if (DosAllocMem(&fontHeap, fontHeapSize, PAG_WRITE) == NO_ERROR) {
        DosSubSetMem(fontHeap, DOSSUB_INIT | DOSSUB_SPARSE_OBJ, fontHeapSize);
        for (LONG k = 0; k < returned; ++k) {
            if (!usable(metrics[k], xResolution, yResolution))
                continue;
            PVOID block = nullptr;
            const APIRET rc = DosSubAllocMem(fontHeap, &block, sizeof(FontEntry));
            if (rc != NO_ERROR) {
                std::snprintf(messageBuffer, sizeof messageBuffer, "can't allocate %u bytes for font rc=%u",
                              unsigned(sizeof(FontEntry)), unsigned(rc));
                showProblem(messageBuffer);
                break;
            }
            auto* entry = static_cast<FontEntry*>(block);
            fillEntry(entry, metrics[k]);
            entry->next = head;
            head = entry;
            if (isSavedFont(entry)) {
                currentFont = entry;
                entry->attrs.fsSelection = settings.fontSelection;
                smallest = 0;
            }
            if (entry->pointSize < smallest) {
                currentFont = entry;
                smallest = entry->pointSize;
            }
        }
    }
    DosFreeMem(buffer);
    return head;
}
