// The help manager. A help instance is a hidden window of the layer holding
// the help table it was created with and its help library, read at the first
// request; its help window is made at the first request too. Extended help
// shows the panel the table gives for the active window; F1 shows the panel
// a subtable gives for the highlighted menu item or the focus window, else
// the extended help; keys help asks the active window for its panel; inform
// links post HM_INFORM to the window help was asked for. A library that is
// missing or damaged shows as panels that cannot be found.
#include "host/window/helpwindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace host {

namespace {

constexpr ULONG resourceTableMark = 0xFFFF; // high half of a table named by its resource id
constexpr USHORT wordsPerSubtableItem = 2;  // item id, panel id

struct TableRow {
    USHORT windowId;
    USHORT subtable;
    USHORT panel; // extended help
};

struct Instance {
    QString title;
    std::string libraryName;
    std::vector<TableRow> rows;
    std::map<USHORT, std::vector<std::pair<USHORT, USHORT>>> subtables; // item id, panel
    HelpLibrary library;
    bool loaded = false;
    HWND requester = 0; // the window whose help is shown; inform links go to it
    QPointer<HelpWindow> window;
};

std::map<HWND, std::unique_ptr<Instance>> instances;
HWND latestInstance = 0; // the help of windows no instance is associated with

const USHORT* findHelpTable(const HelpTableResource* tables, ULONG count, ULONG id)
{
    for (ULONG i = 0; tables && i < count; ++i)
        if (tables[i].id == id)
            return tables[i].words;
    return nullptr;
}

void readTables(Instance& instance, ULONG tableId)
{
    const ResourceTables* r = state().resources;
    if (!r)
        return;
    const USHORT* words = findHelpTable(r->helpTables, r->helpTableCount, tableId);
    for (; words && words[0] != 0; words += 4)
        instance.rows.push_back(TableRow{words[0], words[1], words[3]});
    for (const TableRow& row : instance.rows) {
        const USHORT* sub = findHelpTable(r->helpSubtables, r->helpSubtableCount, row.subtable);
        if (!sub || sub[0] < wordsPerSubtableItem)
            continue;
        auto& items = instance.subtables[row.subtable];
        for (const USHORT* item = sub + 1; item[0] != 0; item += sub[0])
            items.emplace_back(item[0], item[1]);
    }
}

Instance* instanceOf(HWND handle)
{
    auto it = instances.find(handle);
    return it == instances.end() ? nullptr : it->second.get();
}

const TableRow* rowFor(const Instance& instance, ULONG windowId)
{
    for (const TableRow& row : instance.rows)
        if (row.windowId == windowId)
            return &row;
    return nullptr;
}

// Frames hand help messages to their client, which answers them.
HWND answeringWindow(HWND hwnd)
{
    Window* w = find(hwnd);
    return w && w->kind == Kind::Frame && w->client ? w->client : hwnd;
}

void informRequester(HWND instanceHandle)
{
    if (Instance* instance = instanceOf(instanceHandle))
        WinPostMsg(answeringWindow(instance->requester), HM_INFORM, 0, 0);
}

void display(HWND handle, const HelpPage& page, HWND requester)
{
    Instance* instance = instanceOf(handle);
    if (!instance)
        return;
    if (!instance->loaded) {
        instance->library = loadHelpLibrary(findHelpLibrary(instance->libraryName.c_str()));
        instance->loaded = true;
    }
    if (!instance->window)
        instance->window = new HelpWindow(instance->title, &instance->library, [handle] { informRequester(handle); });
    instance->requester = requester;
    instance->window->open(page);
}

void extendedHelp(HWND handle, HWND hwnd, ULONG windowId)
{
    const Instance* instance = instanceOf(handle);
    const TableRow* row = instance ? rowFor(*instance, windowId) : nullptr;
    display(handle, row ? HelpPage{HelpPage::Panel, row->panel} : HelpPage{}, hwnd);
}

// The subtable's panel for an item of the window, else its extended help.
void contextHelp(HWND handle, HWND hwnd, USHORT itemId)
{
    const Instance* instance = instanceOf(handle);
    Window* w = find(hwnd);
    const TableRow* row = instance && w ? rowFor(*instance, w->id) : nullptr;
    if (row) {
        auto sub = instance->subtables.find(row->subtable);
        if (sub != instance->subtables.end())
            for (const auto& [item, panel] : sub->second)
                if (item == itemId) {
                    display(handle, HelpPage{HelpPage::Panel, panel}, hwnd);
                    return;
                }
    }
    extendedHelp(handle, hwnd, w ? w->id : 0);
}

void keysHelp(HWND handle, HWND hwnd)
{
    const USHORT panel = SHORT1FROMMR(WinSendMsg(answeringWindow(hwnd), HM_QUERY_KEYS_HELP, 0, 0));
    display(handle, panel ? HelpPage{HelpPage::Panel, panel} : HelpPage{}, hwnd);
}

// The window the user is in: the modal dialog if one runs, else the active
// window; while the help window itself is active, the window it serves.
HWND activeHostWindow(const Instance& instance)
{
    for (QWidget* widget : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (!widget || dynamic_cast<HelpWindow*>(widget))
            continue;
        if (Window* w = fromWidget(widget))
            return w->handle;
    }
    return instance.requester;
}

// The window id of the modal box in front (a message box or the file
// dialog, which are no host windows); 0 when there is none.
ULONG boxWindowId()
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal->property(messageBoxHelpId).toUInt() : 0;
}

HWND instanceFor(HWND hwnd)
{
    for (Window* w = find(hwnd); w; w = find(w->owner ? w->owner : w->parent))
        if (w->helpInstance)
            return w->helpInstance;
    return latestInstance;
}

MRESULT helpProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Instance* instance = instanceOf(hwnd);
    if (!instance)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case HM_DISPLAY_HELP: {
        const USHORT panel = SHORT1FROMMP(mp1);
        display(hwnd, panel ? HelpPage{HelpPage::Panel, panel} : HelpPage{HelpPage::HelpForHelp, 0},
                activeHostWindow(*instance));
        return 0;
    }
    case WM_SYSCOMMAND: {
        // A help command of a frame, the frame in the second parameter.
        const HWND frame = HWNDFROMMP(mp2);
        switch (SHORT1FROMMP(mp1)) {
        case SC_HELPEXTENDED:
            if (const ULONG box = boxWindowId())
                extendedHelp(hwnd, 0, box);
            else
                contextHelp(hwnd, frame, 0);
            break;
        case SC_HELPKEYS:
            keysHelp(hwnd, frame);
            break;
        case SC_HELPINDEX:
            display(hwnd, HelpPage{HelpPage::Index, 0}, frame);
            break;
        }
        return 0;
    }
    case HM_EXT_HELP: {
        if (const ULONG box = boxWindowId()) {
            extendedHelp(hwnd, 0, box);
            return 0;
        }
        const HWND active = activeHostWindow(*instance);
        Window* w = find(active);
        extendedHelp(hwnd, active, w ? w->id : 0);
        return 0;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The menu item a highlighted action stands for, searched through submenus.
const MenuItem* itemOfAction(const std::vector<MenuItem>& items, const QAction* action)
{
    for (const MenuItem& item : items) {
        if (item.action == action)
            return &item;
        if (const MenuItem* inner = itemOfAction(item.children, action))
            return inner;
    }
    return nullptr;
}

Window* frameOfMenu(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (qobject_cast<QMainWindow*>(widget))
            return fromWidget(widget);
    return nullptr;
}

// F1 in an open menu: help for the highlighted item, or for the menu itself
// when nothing in it is highlighted.
bool menuHelp(QWidget* widget)
{
    QAction* action = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(widget))
        action = menu->activeAction() ? menu->activeAction() : menu->menuAction();
    else if (auto* bar = qobject_cast<QMenuBar*>(widget))
        action = bar->activeAction();
    Window* frame = frameOfMenu(widget);
    Window* menu = frame ? find(frame->menu) : nullptr;
    if (!menu)
        return false;
    const MenuItem* item = action ? itemOfAction(menu->items, action) : nullptr;
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    const HWND frameHandle = frame->handle;
    contextHelp(instanceFor(frameHandle), frameHandle, item ? item->id : 0);
    return true;
}

// The help key, seen before any window: F1 asks for help on whatever the user is in.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget)
            return false;
        QWidget* top = widget->window();
        if (qobject_cast<QMenu*>(top) || qobject_cast<QMenuBar*>(widget))
            return menuHelp(qobject_cast<QMenuBar*>(widget) ? widget : top);
        if (auto* help = dynamic_cast<HelpWindow*>(top)) {
            help->open(HelpPage{HelpPage::HelpForHelp, 0});
            return true;
        }
        const QVariant boxId = top->property(messageBoxHelpId);
        if (boxId.isValid() && boxId.toUInt() != 0) {
            showWindowHelp(0, boxId.toUInt());
            return true;
        }
        Window* w = fromWidget(top);
        if (!w)
            return false;
        Window* focus = fromWidget(QApplication::focusWidget());
        contextHelp(instanceFor(w->handle), w->handle, USHORT(focus && focus != w ? focus->id : 0));
        return true;
    }
};

} // namespace

const char messageBoxHelpId[] = "hostHelpWindowId";

void helpCommand(HWND frame, USHORT command)
{
    if (const HWND instance = instanceFor(frame))
        WinSendMsg(instance, WM_SYSCOMMAND, command, MPFROMHWND(frame));
}

void showWindowHelp(HWND owner, ULONG idWindow)
{
    extendedHelp(instanceFor(owner), 0, idWindow);
}

HelpWindow* helpWindowOf(HWND instance)
{
    Instance* i = instanceOf(instance);
    return i ? i->window.data() : nullptr;
}

} // namespace host

using namespace host;

HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure)
{
    if (!qApp)
        return fail(PMERR_NO_APPLICATION);
    if (!phinitHMInitStructure)
        return fail(PMERR_INVALID_PARAMETER);
    static bool filterInstalled = false;
    if (!filterInstalled) {
        qApp->installEventFilter(new HelpKeyFilter(qApp));
        filterInstalled = true;
    }
    const HELPINIT& init = *phinitHMInitStructure;
    const auto named = uintptr_t(init.phtHelpTable);
    const ULONG tableId = (named >> 16) == resourceTableMark ? ULONG(named & 0xFFFF) : init.idHelpTable;
    const HWND handle = newWindow(Kind::Help, HWND_OBJECT, 0, 0, 0, helpProc)->handle;
    auto instance = std::make_unique<Instance>();
    instance->title = fromBytes(init.pszHelpWindowTitle ? init.pszHelpWindowTitle : "");
    instance->libraryName = init.pszHelpLibraryName ? init.pszHelpLibraryName : "";
    readTables(*instance, tableId);
    instances[handle] = std::move(instance);
    latestInstance = handle;
    phinitHMInitStructure->ulReturnCode = 0;
    return handle;
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp)
{
    Window* app = find(hwndApp);
    Window* help = find(hwndHelpInstance);
    if (!app || (hwndHelpInstance && (!help || help->kind != Kind::Help)))
        return BOOL(fail(PMERR_INVALID_HWND));
    app->helpInstance = hwndHelpInstance;
    return TRUE;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance)
{
    Window* help = find(hwndHelpInstance);
    if (!help || help->kind != Kind::Help)
        return BOOL(fail(PMERR_INVALID_HWND));
    for (auto& [handle, w] : state().windows)
        if (w->helpInstance == hwndHelpInstance)
            w->helpInstance = 0;
    if (Instance* instance = instanceOf(hwndHelpInstance))
        delete instance->window.data();
    instances.erase(hwndHelpInstance);
    if (latestInstance == hwndHelpInstance)
        latestInstance = instances.empty() ? 0 : instances.rbegin()->first;
    return WinDestroyWindow(hwndHelpInstance);
}
