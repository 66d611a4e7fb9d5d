// Creating the help instance. The help manager finds the library by its
// name beside the program or in the install prefix's share folder.
#include "dialogs/help.h"

#include "resources/resources.h"
#include "shell/handles.h"

namespace {

// A help table in resources is named by its id in the low half and 0xFFFF
// in the high half.
constexpr uintptr_t resourceTable = uintptr_t(0xFFFF0000) | HELP_TABLE_MAIN;

} // namespace

HWND createHelpInstance()
{
    HELPINIT init = {};
    init.cb = sizeof init;
    init.phtHelpTable = reinterpret_cast<const void*>(resourceTable);
    init.idHelpTable = HELP_TABLE_MAIN;
    init.pszHelpWindowTitle = "DUV Help Window";
    init.pszHelpLibraryName = "duv.hlp";
    return WinCreateHelpInstance(anchorBlock, &init);
}
