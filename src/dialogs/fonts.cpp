// The font list: every public font of the display that is fixed-pitch, not a
// symbol font and made for the display's font resolution, as FontEntry records
// in a small sub-allocated heap of their own that lives as long as the client
// window. The list holds the fonts in the reverse of the host's order;
// currentFont is the saved face and size when met, else the smallest font.
// Also the Set Font Used dialog, which lists them as "face size".
#include "dialogs/fonts.h"

#include "dialogs/colours.h"
#include "dialogs/dialogroom.h"
#include "engine/linetable.h"
#include "resources/resources.h"
#include "shell/main.h"
#include "shell/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

FontEntry* fontList;
FontEntry* currentFont;
FontEntry* highlightedFont;

namespace {

// The layer offers every fixed-pitch family at nine sizes, so a desktop with
// a dozen or more such families would fill 8 KiB of 72-byte entries and show
// a problem box at every start; 64 KiB holds some 900 entries, and the pages
// are committed only as entries are handed out.
constexpr ULONG fontHeapSize = 65536;
constexpr USHORT symbolCodePage = 65400;
// Larger than any point size, so the first usable font is taken.
constexpr SHORT noFontYet = 32000;
constexpr size_t listTextLength = 64;
constexpr LONG sampleTextLength = 6; // "Sample"
constexpr ULONG fontTextLength = 60;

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

// The sample shows every font of the list whole, up to the largest: the
// template's box is sized for the dialog's own font.
void fitSample(HWND dialog)
{
    LONG width = 0, height = 0;
    for (const FontEntry* entry = fontList; entry != nullptr; entry = entry->next) {
        width = std::max(width, textWidthIn(entry->attrs, sampleTextLength));
        height = std::max(height, textHeightIn(entry->attrs));
    }
    const HWND sample = WinWindowFromID(dialog, DID_FONT_SAMPLE);
    SWP place;
    if (!WinQueryWindowPos(sample, &place) || (width <= place.cx && height <= place.cy))
        return;
    const LONG dx = std::max<LONG>(width - place.cx, 0);
    const LONG dy = std::max<LONG>(height - place.cy, 0);
    raiseControlsAbove(dialog, place.y + place.cy, dy);
    WinSetWindowPos(sample, NULLHANDLE, 0, 0, place.cx + dx, place.cy + dy, SWP_SIZE);
    growDialog(dialog, dx, dy);
}

MRESULT initFonts(HWND dialog)
{
    WinAssociateHelpInstance(helpInstance, dialog);
    SHORT current = 0;
    SHORT position = 0;
    for (const FontEntry* entry = fontList; entry != nullptr; entry = entry->next, ++position) {
        char text[listTextLength];
        std::snprintf(text, sizeof text, "%s %u", entry->attrs.szFacename, unsigned(entry->pointSize));
        WinSendDlgItemMsg(dialog, DID_FONT_LIST, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(text));
        if (entry == currentFont)
            current = position;
    }
    // The selection shows the current font's bold state and sample at once.
    if (fontList != nullptr)
        WinSendDlgItemMsg(dialog, DID_FONT_LIST, LM_SELECTITEM, MPFROMSHORT(USHORT(current)), MPFROMSHORT(TRUE));
    else
        WinEnableWindow(WinWindowFromID(dialog, DID_BOLD), FALSE); // nothing to make bold
    highlightedFont = currentFont;
    fitSample(dialog);
    return 0;
}

void highlightFont(HWND dialog)
{
    const SHORT index = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, DID_FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    FontEntry* entry = index < 0 ? nullptr : fontList;
    for (SHORT i = 0; entry != nullptr && i < index; ++i)
        entry = entry->next;
    if (entry == nullptr)
        return;
    highlightedFont = entry;
    WinSendDlgItemMsg(dialog, DID_BOLD, BM_SETCHECK, MPFROMSHORT((entry->attrs.fsSelection & FATTR_SEL_BOLD) != 0),
                      0);
    char font[fontTextLength] = {};
    std::snprintf(font, sizeof font, "%u.%s", unsigned(entry->pointSize), entry->attrs.szFacename);
    WinSetPresParam(WinWindowFromID(dialog, DID_FONT_SAMPLE), PP_FONTNAMESIZE, sizeof font, font);
}

void toggleBold(HWND dialog)
{
    if (highlightedFont == nullptr)
        return;
    highlightedFont->attrs.fsSelection ^= FATTR_SEL_BOLD;
    const BOOL checked = BOOL(SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_BOLD, BM_QUERYCHECK, 0, 0)));
    WinSendDlgItemMsg(dialog, DID_BOLD, BM_SETCHECK, MPFROMSHORT(!checked), 0);
}

MRESULT commandFonts(HWND dialog, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_SET:
        currentFont = highlightedFont;
        WinDismissDlg(dialog, 1);
        break;
    case DID_CANCEL_BUTTON:
        WinDismissDlg(dialog, 0);
        break;
    case DID_HELP_BUTTON:
        WinSendMsg(helpInstance, HM_EXT_HELP, 0, 0);
        break;
    }
    return 0;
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

MRESULT FONTSDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_INITDLG:
        return initFonts(dialog);
    case WM_COMMAND:
        return commandFonts(dialog, mp1);
    case WM_CONTROL:
        // A double-click in the list only selects.
        if (SHORT2FROMMP(mp1) == LN_SELECT && SHORT1FROMMP(mp1) == DID_FONT_LIST)
            highlightFont(dialog);
        else if (SHORT2FROMMP(mp1) == BN_CLICKED && SHORT1FROMMP(mp1) == DID_BOLD)
            toggleBold(dialog);
        return 0;
    case HM_INFORM:
        showDefaultColours();
        return 0;
    default:
        return WinDefDlgProc(dialog, message, mp1, mp2);
    }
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
