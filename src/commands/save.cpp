// Saving the composite. The whole text is built in memory first. It goes to
// a new file beside the chosen one, which replaces the chosen file only once
// it has been written and closed in full, so a failed save never leaves a
// half-written file behind; the old file, if any, stays as it was. Every
// failure is reported with the file's name and the reason.
#include "commands/save.h"

#include "commands/commands.h"
#include "commands/editing.h"
#include "engine/linetable.h"
#include "shell/main.h"
#include "viewer/layout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char endMarker = 0x1A;
constexpr char dialogTitle[] = "Save composite";
constexpr char initialName[] = "Composite";
constexpr ULONG dialogStyle =
    FDS_CENTER | FDS_HELPBUTTON | FDS_PRELOAD_VOLINFO | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
// Names tried for the new file before giving up, when earlier ones exist.
constexpr int temporaryNames = 100;

void showSaveFailure(const char* name, APIRET rc)
{
    char text[messageBufferSize];
    std::snprintf(text, sizeof text, "can't save the composite to %s: %s", name, std::strerror(int(rc)));
    showProblem(text);
}

// Creates a file that did not exist beside name; its name goes to temporary.
APIRET createBeside(const char* name, char* temporary, size_t size, HFILE* file)
{
    APIRET rc = NO_ERROR;
    for (int n = 0; n < temporaryNames; ++n) {
        if (std::snprintf(temporary, size, "%s.%d~", name, n) >= int(size))
            return ENAMETOOLONG;
        ULONG action;
        rc = DosOpen(temporary, file, &action, 0, FILE_NORMAL,
                     OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                     OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE |
                         OPEN_ACCESS_WRITEONLY,
                     nullptr);
        if (rc != EEXIST)
            return rc;
    }
    return rc;
}

// Writes text to a new file and puts it in the place of name.
APIRET writeFile(const char* name, const char* text, ULONG length)
{
    char temporary[maxFileDialogName + 16];
    HFILE file;
    APIRET rc = createBeside(name, temporary, sizeof temporary, &file);
    if (rc != NO_ERROR)
        return rc;
    ULONG written;
    rc = DosWrite(file, text, length, &written);
    const APIRET closed = DosClose(file);
    if (rc == NO_ERROR)
        rc = closed;
    if (rc == NO_ERROR)
        rc = DosMove(temporary, name);
    if (rc != NO_ERROR)
        DosDelete(temporary);
    return rc;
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

    void* memory = nullptr;
    if (DosAllocMem(&memory, compositeBytes + 1, PAG_COMMIT | PAG_WRITE) != NO_ERROR) {
        showProblem("can't allocate memory while saving composite");
        return FALSE;
    }
    char* text = static_cast<char*>(memory);
    uint32_t length = compositeText(text, FALSE);
    text[length++] = endMarker;
    const APIRET rc = writeFile(dialog.szFullFile, text, length);
    DosFreeMem(text);
    if (rc != NO_ERROR) {
        showSaveFailure(dialog.szFullFile, rc);
        return FALSE;
    }
    compositeEdited = 0;
    return TRUE;
}
