// The Tab setting dialog. It only stores the width; the command that ran
// it repaints the window at the new width.
#include "dialogs/tabdlg.h"

#include "resources/resources.h"
#include "shell/handles.h"
#include "shell/settings.h"

namespace {

constexpr LONG widestTab = 511;
constexpr LONG narrowestTab = 0;

} // namespace

MRESULT TABDLGPROC(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2)
{
    switch (message) {
    case WM_INITDLG:
        WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_SETLIMITS, MPFROMLONG(widestTab), MPFROMLONG(narrowestTab));
        WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_SETCURRENTVALUE, MPFROMLONG(ULONG(settings.tabWidth)), 0);
        return 0;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_SET) {
            // Typed text that is no width from 0 to 511 is refused by the
            // spin button, which beeps and shows the width again; the dialog
            // then stays open and the settings keep their width.
            LONG width = 0;
            if (WinSendDlgItemMsg(dialog, DID_TAB_WIDTH, SPBM_QUERYVALUE, MPFROMP(&width), 0)) {
                settings.tabWidth = width;
                WinDismissDlg(dialog, 1);
            }
            return 0;
        }
        if (SHORT1FROMMP(mp1) == DID_HELP_BUTTON) {
            WinSendMsg(helpInstance, HM_EXT_HELP, 0, 0);
            return 0;
        }
        return WinDefDlgProc(dialog, message, mp1, mp2);
    default:
        return WinDefDlgProc(dialog, message, mp1, mp2);
    }
}
