// The program's own resources (module 0): the tables the program registers
// with hostRegisterResources, looked up by id for menus, accelerator tables,
// dialog templates, strings and the icon.
#include "host/window/layer.h"

#include <QPixmap>

#include <string_view>

namespace host {

namespace {

// Scans linearly, so the first of several entries with the same id wins. A null table or a zero
// count gives null, and a hit points into the registered table itself, not to a copy.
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

// Needs the application to stand already, since QPixmap depends on it. Each character in a row is
// looked up in keys, and its position there is the index into colours: with keys "ab", a 'b' takes
// colours[1].
QIcon programIcon()
{
    const ResourceTables* r = state().resources;
    if (!r || !r->icon)
        return QIcon();
    const IconResource& icon = *r->icon;
    QImage image(int(icon.width), int(icon.height), QImage::Format_RGB32);
    const std::string_view keys(icon.keys);
    for (ULONG y = 0; y < icon.height; ++y)
        for (ULONG x = 0; x < icon.width; ++x) {
            const size_t key = keys.find(icon.rows[y][x]);
            // A character missing from keys becomes black, as RGB32 has no transparency.
            image.setPixel(int(x), int(y), key == keys.npos ? 0 : QRgb(0xFF000000u | icon.colours[key]));
        }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace host

using namespace host;

void hostRegisterResources(const ResourceTables* tables)
{
    // Only the pointer is kept, so the tables must outlive their use. WinTerminate replaces the
    // state record, so register again before a restart.
    state().resources = tables;
}

LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer)
{
    const ResourceTables* r = state().resources;
    const StringResource* string = r ? findById(r->strings, r->stringCount, id) : nullptr;
    // An entry with null text counts as missing too.
    if (!string || !string->text) {
        copyText("", cchMax, pchBuffer);
        return LONG(fail(PMERR_RESOURCE_NOT_FOUND));
    }
    return copyText(string->text, cchMax, pchBuffer);
}
