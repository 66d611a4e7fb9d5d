// Saving the composite. The whole text is built in memory first: the
// composite's lines as a text file holds them, with no end marker. The base
// services save it as an editor does (links followed, the old file's
// permissions, owner and names kept, its old text whole when the save
// fails). Every failure is reported with the file's name and the reason.
#include "commands/save.h"

#include "commands/commands.h"
#include "commands/editing.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "shell/handles.h"
#include "shell/problem.h"
#include "viewer/layout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char dialogTitle[] = "Save composite";
constexpr char initialName[] = "Composite";
constexpr ULONG dialogStyle =
    FDS_CENTER | FDS_HELPBUTTON | FDS_PRELOAD_VOLINFO | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;

void showSaveFailure(const char* name, APIRET rc)
{
    char text[messageBufferSize];
    std::snprintf(text, sizeof text, "can't save the composite to %s: %s", name, std::strerror(int(rc)));
    showProblem(text);
}

} // namespace

BOOL saveComposite()
{
    // The LineTable is the worker's, or was released by a failed job.
    if (!resultsAvailable) {
        showProblem("the composite can't be saved until a comparison has finished");
        return FALSE;
    }
    FILEDLG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.fl = dialogStyle;
    dialog.pszTitle = dialogTitle;
    std::strcpy(dialog.szFullFile, initialName);
    if (!WinFileDlg(HWND_DESKTOP, frameWindow, &dialog) || dialog.lReturn != DID_OK)
        return FALSE;

    const uint32_t length = compositeText(nullptr, FALSE);
    void* memory = nullptr;
    // One byte more, so that an empty composite gets a block too.
    if (DosAllocMem(&memory, length + 1, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        showProblem("can't allocate memory while saving composite");
        return FALSE;
    }
    char* text = static_cast<char*>(memory);
    compositeText(text, FALSE);
    const APIRET rc = hostSaveFile(dialog.szFullFile, text, length);
    DosFreeMem(text);
    if (rc != NO_ERROR) {
        showSaveFailure(dialog.szFullFile, rc);
        return FALSE;
    }
    compositeEdited = 0;
    return TRUE;
}
