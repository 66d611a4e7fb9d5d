// Dialog templates. Positions and sizes are in dialog units from the
// dialog's bottom-left corner; the layer scales them by the dialog font.
#include "resources/resources.h"
#include "resources/tables.h"

#include <iterator>

namespace {

constexpr ULONG label = WS_VISIBLE | SS_TEXT | DT_LEFT;
constexpr ULONG entryField = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG listBox = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG pushButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Open Files: File A on the left, File B on the right, built alike. No
// button is the default: Enter in an entry field opens by its own means.
constexpr DialogItemResource openItems[] = {
    {WC_STATIC, "File A:", label, 8, 184, 32, 8, DID_UNNAMED},
    {WC_ENTRYFIELD, "", entryField, 40, 184, 136, 8, DID_NAME_A},
    {WC_STATIC, "Directory:", label, 8, 168, 40, 8, DID_UNNAMED},
    {WC_STATIC, "", label, 48, 168, 128, 8, DID_DIRECTORY_A},
    {WC_STATIC, "Files", label, 8, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 8, 32, 80, 120, DID_FILES_A},
    {WC_STATIC, "Directories", label, 96, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 96, 32, 80, 120, DID_DIRECTORIES_A},
    {WC_STATIC, "File B:", label, 184, 184, 32, 8, DID_UNNAMED},
    {WC_ENTRYFIELD, "", entryField, 216, 184, 136, 8, DID_NAME_B},
    {WC_STATIC, "Directory:", label, 184, 168, 40, 8, DID_UNNAMED},
    {WC_STATIC, "", label, 224, 168, 128, 8, DID_DIRECTORY_B},
    {WC_STATIC, "Files", label, 184, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 184, 32, 80, 120, DID_FILES_B},
    {WC_STATIC, "Directories", label, 272, 152, 80, 8, DID_UNNAMED},
    {WC_LISTBOX, "", listBox, 272, 32, 80, 120, DID_DIRECTORIES_B},
    {WC_BUTTON, "Open", pushButton | WS_GROUP, 18, 8, 96, 16, DID_OPEN},
    {WC_BUTTON, "Cancel", pushButton, 132, 8, 96, 16, DID_CANCEL_BUTTON},
    {WC_BUTTON, "Help", pushButton, 246, 8, 96, 16, DID_HELP_BUTTON},
};

} // namespace

const DialogResource dialogTemplates[dialogTemplateCount] = {
    {DLG_OPEN, "Open Files", FS_DLGBORDER, 16, 16, 360, 200, openItems, std::size(openItems)},
};
