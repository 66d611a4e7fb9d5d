// The Set Font Used dialog: the viewer's font list as "face size", a sample
// of the highlighted font, and Bold.
#include "dialogs/fonts.h"

#include "dialogs/colours.h"
#include "dialogs/dialogroom.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "viewer/fontlist.h"

#include <algorithm>
#include <cstdio>

namespace {

// Fills a list box from fontList and lets the user pick one entry. highlightedFont carries the
// pick from the list's selection notification to Set, the one command that stores it in
// currentFont. A row's index is the entry's position in the linked list, so filling and looking up
// both walk it from the head. Bold is flipped in the list's own entry at the click.
FontEntry* highlightedFont;

constexpr size_t listTextLength = 64;
constexpr LONG sampleTextLength = 6; // "Sample"
constexpr ULONG fontTextLength = 60;

// The sample shows every font of the list whole, up to the largest: the
// template's box is sized for the dialog's own font.
void fitSample(HWND dialog)
{
    LONG width = 0, height = 0;
    // With an empty list both maxima stay 0, so the size test below returns and the template's
    // layout is kept.
    for (const FontEntry* entry = fontList; entry != nullptr; entry = entry->next) {
        width = std::max(width, textWidthIn(entry->attrs, sampleTextLength));
        height = std::max(height, textHeightIn(entry->attrs));
    }
    const HWND sample = WinWindowFromID(dialog, DID_FONT_SAMPLE);
    SWP place;
    if (!WinQueryWindowPos(sample, &place) || (width <= place.cx && height <= place.cy))
        return;
    // Either dimension may be the only one too small: a 60 by 20 box that needs 80 by 18 gives dx
    // 20 and dy 0.
    const LONG dx = std::max<LONG>(width - place.cx, 0);
    const LONG dy = std::max<LONG>(height - place.cy, 0);
    // The sample keeps its bottom-left corner and grows upwards, so what lies at or above its old
    // top edge must move by dy.
    raiseControlsAbove(dialog, place.y + place.cy, dy);
    WinSetWindowPos(sample, NULLHANDLE, 0, 0, place.cx + dx, place.cy + dy, SWP_SIZE);
    growDialog(dialog, dx, dy);
}

MRESULT initFonts(HWND dialog)
{
    WinAssociateHelpInstance(helpInstance, dialog);
    // Stays 0, the first row, when no entry is currentFont.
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
    // Assigned after the selection above, whose notification may have set it already: until the
    // user picks a row, Set stores currentFont back unchanged.
    highlightedFont = currentFont;
    fitSample(dialog);
    return 0;
}

void highlightFont(HWND dialog)
{
    const SHORT index = SHORT(SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, DID_FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
    // No selection comes back as a negative index and ends in the return below. Index 2 takes two
    // steps from the head, to the third entry.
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
    // Null when the dialog opened without a current font and no row has been selected since.
    if (highlightedFont == nullptr)
        return;
    // highlightFont sets the check mark from this same bit, so flipping both once per click keeps
    // them in step.
    highlightedFont->attrs.fsSelection ^= FATTR_SEL_BOLD;
    const BOOL checked = BOOL(SHORT1FROMMR(WinSendDlgItemMsg(dialog, DID_BOLD, BM_QUERYCHECK, 0, 0)));
    WinSendDlgItemMsg(dialog, DID_BOLD, BM_SETCHECK, MPFROMSHORT(!checked), 0);
}

MRESULT commandFonts(HWND dialog, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_SET:
        // Stored before the dialog ends, so the caller finds the new font in place when it gets 1;
        // Cancel gives 0.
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
