// The two colour dialogs. The Colour definition dialog works on a copy of
// the eight slots, shows it in its samples and copies it back only at Set
// (or a double-click in either list). A slot value outside -2 to 15, which
// only a damaged profile holds, has no name: the colour list then shows no
// selection, the samples draw it as the layer draws any unknown index, and
// it stays as it is unless the user gives that slot a colour. The samples
// show the colours as the text area paints them (tinted backgrounds, unless
// the Options menu asks for full strength).
#include "dialogs/colours.h"

#include "dialogs/dialogroom.h"
#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/tints.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int slotCount = 8;
constexpr int colourCount = 16;
constexpr int textSlots = 5; // slots 0 to 4 are text colours, 5 to 7 backgrounds
constexpr int sampleColumns = 3;
constexpr int sampleRows = 5;
constexpr LONG sampleTextLength = 6; // "Sample"
constexpr LONG stringLength = 30;
constexpr ULONG fontTextLength = 60;

int32_t workingColours[slotCount];
// Set while the dialog selects in the colour list itself: the notification
// that follows is no choice of the user's. Else merely looking at a slot
// holding 0 or 7 would turn it into White or Black.
bool selectingColour;

HWND sampleWindow(HWND dialog, int k) { return WinWindowFromID(dialog, ULONG(DID_FIRST_SAMPLE + k)); }

void copyColours(const int32_t* from, int32_t* to)
{
    for (int slot = 0; slot < slotCount; ++slot)
        to[slot] = from[slot];
}

SHORT selection(HWND dialog, USHORT listId)
{
    return SHORT(SHORT1FROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMSHORT(USHORT(LIT_FIRST)), 0)));
}

void showColourOfSlot(HWND dialog, int slot)
{
    const int32_t index = colourToListIndex(workingColours[slot]);
    selectingColour = true;
    if (index >= 0 && index < colourCount)
        WinSendDlgItemMsg(dialog, DID_COLOUR_NAMES, LM_SELECTITEM, MPFROMSHORT(USHORT(index)), MPFROMSHORT(TRUE));
    else
        WinSendDlgItemMsg(dialog, DID_COLOUR_NAMES, LM_SELECTITEM, MPFROMSHORT(USHORT(LIT_NONE)), MPFROMSHORT(FALSE));
    selectingColour = false;
}

// Each sample in the colours the text area paints its pair in: a text
// colour may change with its background, so all are set anew at any choice.
void colourSamples(HWND dialog)
{
    for (int k = 0; k < sampleCount; ++k) {
        const HWND sample = sampleWindow(dialog, k);
        LONG background = paintedBackground(workingColours[textSlots + k % sampleColumns]);
        LONG text = paintedText(workingColours[k / sampleColumns], background);
        WinSetPresParam(sample, PP_FOREGROUNDCOLOR, sizeof text, &text);
        WinSetPresParam(sample, PP_BACKGROUNDCOLOR, sizeof background, &background);
    }
}

// The samples are drawn in the font in use, up to 24 points, while the
// template's cells are sized for the dialog's own font: the cells grow to
// show the text whole, the lists above the grid move up and the dialog
// grows to hold it all.
void fitSamples(HWND dialog, const FATTRS& font)
{
    SWP first, nextColumn, nextRow;
    if (!WinQueryWindowPos(sampleWindow(dialog, 0), &first) ||
        !WinQueryWindowPos(sampleWindow(dialog, 1), &nextColumn) ||
        !WinQueryWindowPos(sampleWindow(dialog, sampleColumns), &nextRow))
        return;
    const LONG gap = nextColumn.x - first.x - first.cx;
    const LONG rowPitch = first.y - nextRow.y;
    const LONG width = std::max(first.cx, textWidthIn(font, sampleTextLength));
    const LONG height = std::max(rowPitch, textHeightIn(font));
    if (width == first.cx && height == rowPitch)
        return;
    const LONG lowestRow = first.y - (sampleRows - 1) * rowPitch;
    const LONG dy = sampleRows * (height - rowPitch);
    raiseControlsAbove(dialog, first.y + first.cy, dy);
    for (int k = 0; k < sampleCount; ++k) {
        const int row = k / sampleColumns;
        const int column = k % sampleColumns;
        WinSetWindowPos(sampleWindow(dialog, k), NULLHANDLE, first.x + column * (width + gap),
                        lowestRow + (sampleRows - 1 - row) * height, width, height, SWP_MOVE | SWP_SIZE);
    }
    SWP whole;
    if (!WinQueryWindowPos(dialog, &whole))
        return;
    // The grid keeps the template's margin on its right as on its left.
    const LONG needed = 2 * first.x + sampleColumns * width + (sampleColumns - 1) * gap;
    growDialog(dialog, needed - whole.cx, dy);
}

void fillList(HWND dialog, USHORT listId, ULONG firstString, int count)
{
    char text[stringLength];
    for (int k = 0; k < count; ++k) {
        WinLoadString(anchorBlock, 0, firstString + ULONG(k), stringLength, text);
        WinSendDlgItemMsg(dialog, listId, LM_INSERTITEM, MPFROMSHORT(USHORT(LIT_END)), MPFROMP(text));
    }
}

MRESULT initColours(HWND dialog)
{
    WinAssociateHelpInstance(helpInstance, dialog);
    copyColours(settings.colours, workingColours);
    fillList(dialog, DID_USES, STR_SLOT_USES, slotCount);
    WinSendDlgItemMsg(dialog, DID_USES, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    fillList(dialog, DID_COLOUR_NAMES, STR_COLOUR_NAMES, colourCount);
    showColourOfSlot(dialog, 0);
    // Without a usable font the samples keep the dialog's own.
    if (currentFont != nullptr) {
        char font[fontTextLength] = {};
        std::snprintf(font, sizeof font, "%u.%s", unsigned(currentFont->pointSize), currentFont->attrs.szFacename);
        for (int k = 0; k < sampleCount; ++k)
            WinSetPresParam(sampleWindow(dialog, k), PP_FONTNAMESIZE, sizeof font, font);
        fitSamples(dialog, currentFont->attrs);
    }
    colourSamples(dialog);
    return 0;
}

void chooseColour(HWND dialog)
{
    const SHORT index = selection(dialog, DID_COLOUR_NAMES);
    const SHORT slot = selection(dialog, DID_USES);
    if (selectingColour || index < 0 || slot < 0 || slot >= slotCount)
        return;
    workingColours[slot] = listIndexToColour(index);
    colourSamples(dialog);
}

void setColours(HWND dialog)
{
    copyColours(workingColours, settings.colours);
    WinDismissDlg(dialog, 1);
}

MRESULT controlColours(HWND dialog, MPARAM mp1)
{
    const USHORT id = SHORT1FROMMP(mp1);
    const USHORT notification = SHORT2FROMMP(mp1);
    if (id != DID_USES && id != DID_COLOUR_NAMES)
        return 0;
    if (notification == LN_ENTER) {
        setColours(dialog);
    } else if (notification == LN_SELECT) {
        if (id == DID_COLOUR_NAMES) {
            chooseColour(dialog);
        } else {
            const SHORT slot = selection(dialog, DID_USES);
            if (slot >= 0 && slot < slotCount)
                showColourOfSlot(dialog, slot);
        }
    }
    return 0;
}

MRESULT commandColours(HWND dialog, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_SET:
        setColours(dialog);
        break;
    case DID_CANCEL_BUTTON:
        WinDismissDlg(dialog, 0);
        break;
    case DID_DEFAULTS: {
        copyColours(defaultColours, workingColours);
        const SHORT slot = selection(dialog, DID_USES);
        if (slot >= 0 && slot < slotCount)
            showColourOfSlot(dialog, slot);
        colourSamples(dialog);
        break;
    }
    case DID_HELP_BUTTON:
        WinSendMsg(helpInstance, HM_EXT_HELP, 0, 0);
        break;
    }
    return 0;
}

MRESULT initDefaultColours(HWND dialog)
{
    for (int slot = 0; slot < slotCount; ++slot) {
        char text[stringLength];
        const int32_t index = colourToListIndex(settings.colours[slot]);
        if (index >= 0 && index < colourCount)
            WinLoadString(anchorBlock, 0, STR_COLOUR_NAMES + ULONG(index), stringLength, text);
        else
            std::snprintf(text, sizeof text, "unknown (%d)", int(settings.colours[slot]));
        WinSetDlgItemText(dialog, ULONG(DID_FIRST_CURRENT + slot), text);
    }
    return 0;
}

} // namespace

int32_t colourToListIndex(int32_t colour)
{
    return colour == CLR_WHITE ? 0 : colour == CLR_BLACK ? 7 : colour;
}

int32_t listIndexToColour(int32_t index)
{
    return index == 0 ? CLR_WHITE : index == 7 ? CLR_BLACK : index;
}

void showDefaultColours()
{
    WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, DEFCOLOURSDLGPROC, 0, DLG_DEFAULT_COLOURS, nullptr);
}

MRESULT SETCOLOURSPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_INITDLG:
        return initColours(dialog);
    case WM_COMMAND:
        return commandColours(dialog, mp1);
    case WM_CONTROL:
        return controlColours(dialog, mp1);
    case HM_INFORM:
        showDefaultColours();
        return 0;
    default:
        return WinDefDlgProc(dialog, message, mp1, mp2);
    }
}

MRESULT DEFCOLOURSDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_INITDLG:
        return initDefaultColours(dialog);
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_SET) {
            WinDismissDlg(dialog, 1);
            return 0;
        }
        return WinDefDlgProc(dialog, message, mp1, mp2);
    default:
        return WinDefDlgProc(dialog, message, mp1, mp2);
    }
}
