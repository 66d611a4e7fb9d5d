// programResources: every table of the program's own module in the one
// record the window layer looks resources up in.
#include "resources/resources.h"
#include "resources/tables.h"

constexpr ResourceTables programResources = {
    &mainMenu, 1, &mainAccelerators, 1, dialogTemplates, dialogTemplateCount,
    stringTable, stringCount, &programIcon, helpTables, helpTableCount,
    helpSubtables, helpSubtableCount,
};
