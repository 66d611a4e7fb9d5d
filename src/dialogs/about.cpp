// The About dialog: its text is all in the template.
#include "dialogs/about.h"

#include "resources/resources.h"

MRESULT ABOUTDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    if (message == WM_COMMAND && SHORT1FROMMP(mp1) == DID_SET) {
        WinDismissDlg(dialog, 1);
        return 0;
    }
    return WinDefDlgProc(dialog, message, mp1, mp2);
}
