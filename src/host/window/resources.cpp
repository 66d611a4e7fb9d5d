// The program's own resources (module 0): the tables the program registers
// with hostRegisterResources, looked up by id for menus, accelerator tables,
// dialog templates, strings and the icon.
#include "host/window/layer.h"

#include <QPixmap>

namespace host {

namespace {

template <typename T>
const T* findById(const T* table, ULONG count, ULONG id)
{
    for (ULONG i = 0; table && i < count; ++i)
        if (table[i].id == id)
            return &table[i];
    return nullptr;
}

} // namespace

const MenuResource* findMenu(ULONG id)
{
    const ResourceTables* r = state().resources;
    return r ? findById(r->menus, r->menuCount, id) : nullptr;
}

const AccelTableResource* findAccelTable(ULONG id)
{
    const ResourceTables* r = state().resources;
    return r ? findById(r->accelTables, r->accelTableCount, id) : nullptr;
}

const DialogResource* findDialog(ULONG id)
{
    const ResourceTables* r = state().resources;
    return r ? findById(r->dialogs, r->dialogCount, id) : nullptr;
}

QIcon programIcon()
{
    const ResourceTables* r = state().resources;
    QPixmap pixmap;
    if (r && r->iconPng && r->iconPngSize)
        pixmap.loadFromData(r->iconPng, r->iconPngSize, "PNG");
    return QIcon(pixmap);
}

} // namespace host

using namespace host;

void hostRegisterResources(const ResourceTables* tables)
{
    state().resources = tables;
}

LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    const ResourceTables* r = state().resources;
    const StringResource* string = r ? findById(r->strings, r->stringCount, id) : nullptr;
    if (!string || !string->text) {
        copyText("", cchMax, pchBuffer);
        return LONG(fail(PMERR_RESOURCE_NOT_FOUND));
    }
    return copyText(string->text, cchMax, pchBuffer);
}
