// Frame windows: the standard window (a QMainWindow holding the menu bar, the
// title, the icon and the client), its menu built from the menu resource and
// the menu's attribute messages, and the frame's accelerator table. Menu and
// accelerator commands are posted to the client as the host does, so they
// arrive after Qt has closed the menu.
#include "host/window/layer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace host {

namespace {

constexpr USHORT shiftStates = AF_SHIFT | AF_CONTROL | AF_ALT; // the same bits as KC_SHIFT, KC_CTRL, KC_ALT
constexpr int shellPercent = 80; // of the screen, for a window the shell places

// '~' marks the mnemonic; a literal '&' must not become one.
QString menuText(const char* text)
{
    QString converted = fromBytes(text ? text : "");
    converted.replace(QLatin1Char('&'), QLatin1String("&&"));
    converted.replace(QLatin1Char('~'), QLatin1Char('&'));
    return converted;
}

void applyAttribute(MenuItem& item)
{
    QAction* action = item.action;
    action->setEnabled(!(item.attribute & MIA_DISABLED));
    if (item.attribute & MIA_CHECKED)
        action->setCheckable(true);
    action->setChecked(item.attribute & MIA_CHECKED);
}

MenuItem* findItem(std::vector<MenuItem>& items, USHORT id, bool deep)
{
    for (MenuItem& item : items) {
        if (item.id == id && item.action)
            return &item;
        if (deep) {
            if (MenuItem* inner = findItem(item.children, id, true))
                return inner;
        }
    }
    return nullptr;
}

// 1 when the item or a submenu holding it is disabled, 0 when enabled, -1 when absent.
int disabledState(const std::vector<MenuItem>& items, USHORT id, bool outerDisabled)
{
    for (const MenuItem& item : items) {
        bool disabled = outerDisabled || (item.attribute & MIA_DISABLED);
        if (item.id == id && item.action)
            return disabled ? 1 : 0;
        int inner = disabledState(item.children, id, disabled);
        if (inner >= 0)
            return inner;
    }
    return -1;
}

// The id of the submenu of the bar that holds the item, 0 when none does.
USHORT submenuHolding(const std::vector<MenuItem>& bar, USHORT id)
{
    for (const MenuItem& submenu : bar)
        if (submenu.submenu && findMenuItem(submenu.children, id, true))
            return submenu.id;
    return 0;
}

void chooseItem(HWND frame, MenuItem* item)
{
    Window* f = find(frame);
    if (!f)
        return;
    // Qt flips a checkable action when it is chosen; the program owns the check mark.
    item->action->setChecked(item->attribute & MIA_CHECKED);
    if (item->style & MIS_SYSCOMMAND)
        WinPostMsg(frame, WM_SYSCOMMAND, item->id, MPFROM2SHORT(CMDSRC_MENU, TRUE));
    else if (f->client)
        WinPostMsg(f->client, WM_COMMAND, item->id, MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

void buildItems(QWidget* container, HWND frame, const MenuItemResource* resources, ULONG count,
                std::vector<MenuItem>& out)
{
    auto addAction = [container](QAction* action) { container->addAction(action); };
    out.reserve(count);
    for (ULONG i = 0; i < count; ++i) {
        const MenuItemResource& resource = resources[i];
        if (resource.style & MIS_SEPARATOR) {
            auto* separator = new QAction(container);
            separator->setSeparator(true);
            addAction(separator);
            continue;
        }
        out.push_back(MenuItem{resource.id, resource.style, resource.attribute, nullptr, nullptr, {}});
        MenuItem& item = out.back();
        if (resource.style & MIS_SUBMENU) {
            item.submenu = new QMenu(menuText(resource.text), container);
            item.action = item.submenu->menuAction();
            buildItems(item.submenu, frame, resource.submenu, resource.submenuCount, item.children);
            USHORT id = resource.id;
            QObject::connect(item.submenu, &QMenu::aboutToShow, [frame, id] {
                Window* f = find(frame);
                if (f && f->client)
                    WinSendMsg(f->client, WM_INITMENU, id, f->menu);
            });
        } else {
            item.action = new QAction(menuText(resource.text), container);
        }
        addAction(item.action);
        applyAttribute(item);
    }
    // Connect once the vector no longer moves, looking the item up by id when chosen.
    for (MenuItem& item : out) {
        if (item.submenu)
            continue;
        USHORT id = item.id;
        QObject::connect(item.action, &QAction::triggered, [frame, id] {
            Window* f = find(frame);
            Window* menu = f ? find(f->menu) : nullptr;
            if (MenuItem* chosen = menu ? findItem(menu->items, id, true) : nullptr)
                chooseItem(frame, chosen);
        });
    }
}

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case MM_SETITEMATTR: {
        MenuItem* item = findItem(w->items, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        if (!item)
            return FALSE;
        USHORT mask = SHORT1FROMMP(mp2);
        item->attribute = USHORT((item->attribute & ~mask) | (SHORT2FROMMP(mp2) & mask));
        applyAttribute(*item);
        return TRUE;
    }
    case MM_QUERYITEMATTR: {
        MenuItem* item = findItem(w->items, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        return item ? MRESULT(item->attribute & SHORT1FROMMP(mp2)) : 0;
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    switch (msg) {
    case WM_SYSCOMMAND:
        helpCommand(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        if (w && w->client)
            return WinSendMsg(w->client, WM_CLOSE, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void placeOnShell(QWidget* frame)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect available = screen->availableGeometry();
    QSize size = available.size() * shellPercent / 100;
    frame->resize(size);
    frame->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace

const MenuItem* findMenuItem(const std::vector<MenuItem>& items, USHORT id, bool deep)
{
    return findItem(const_cast<std::vector<MenuItem>&>(items), id, deep);
}

const AccelResource* acceleratorFor(const Window* frame, MPARAM mp1, MPARAM mp2)
{
    const AccelTableResource* table = findAccelTable(frame->accelTable);
    USHORT flags = SHORT1FROMMP(mp1);
    if (!table || (flags & KC_KEYUP))
        return nullptr;
    USHORT shiftState = flags & shiftStates;
    USHORT character = SHORT1FROMMP(mp2);
    USHORT vk = SHORT2FROMMP(mp2);
    for (ULONG i = 0; i < table->count; ++i) {
        const AccelResource& entry = table->entries[i];
        USHORT wanted = entry.fs & shiftStates;
        if (entry.fs & AF_VIRTUALKEY) {
            if ((flags & KC_VIRTUALKEY) && vk == entry.key && shiftState == wanted)
                return &entry;
        } else if ((flags & KC_CHAR) && character == entry.key &&
                   (shiftState & ~AF_SHIFT) == (wanted & ~AF_SHIFT)) {
            // The character already says whether Shift was held.
            return &entry;
        }
    }
    return nullptr;
}

bool applyAccelerator(Window* frame, MPARAM mp1, MPARAM mp2)
{
    const AccelResource* entry = acceleratorFor(frame, mp1, mp2);
    if (!entry)
        return false;
    // A command whose menu item is disabled, itself or by its submenu, is not
    // delivered: the program relies on the menu state to keep commands out of
    // views where they do not apply. The key is used up all the same.
    Window* menu = find(frame->menu);
    // The program brings a submenu's items up to date when it opens (Copy
    // follows the marks, Paste the clipboard): it does so for the key too.
    const USHORT submenu = menu ? submenuHolding(menu->items, entry->cmd) : 0;
    if (submenu != 0 && frame->client)
        WinSendMsg(frame->client, WM_INITMENU, submenu, frame->menu);
    if (menu && disabledState(menu->items, entry->cmd, false) == 1)
        return true;
    if (entry->fs & AF_SYSCOMMAND)
        WinPostMsg(frame->handle, WM_SYSCOMMAND, entry->cmd, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    else if (frame->client)
        WinPostMsg(frame->client, WM_COMMAND, entry->cmd, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

} // namespace host

using namespace host;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient)
{
    if (!qApp)
        return fail(PMERR_NO_APPLICATION);
    ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
    auto* main = new QMainWindow;
    Window* frame = newWindow(Kind::Frame, HWND_DESKTOP, 0, idResources, flStyle, frameProc);
    attachWidget(frame, main);
    installEventForwarding(main);
    frame->text = pszTitle ? pszTitle : "";
    main->setWindowTitle(fromBytes(frame->text.c_str()));

    if (flags & FCF_MENU) {
        const MenuResource* resource = findMenu(idResources);
        if (!resource) {
            WinDestroyWindow(frame->handle);
            return fail(PMERR_RESOURCE_NOT_FOUND);
        }
        Window* menu = newWindow(Kind::Menu, frame->handle, frame->handle, FID_MENU, 0, menuProc);
        // Inside the window, never a desktop-wide menu: tests and users find it there.
        main->menuBar()->setNativeMenuBar(false);
        attachWidget(menu, main->menuBar());
        frame->menu = menu->handle;
        buildItems(main->menuBar(), frame->handle, resource->items, resource->count, menu->items);
    }
    if (flags & FCF_ICON)
        main->setWindowIcon(programIcon());
    if (flags & FCF_ACCELTABLE) {
        frame->accelTable = idResources;
        frame->hasAccelTable = findAccelTable(idResources) != nullptr;
    }
    if (flags & FCF_SHELLPOSITION)
        placeOnShell(main);

    if (pszClientClass) {
        Window* client = newClientWindow(pszClientClass, frame->handle, frame->handle, FID_CLIENT,
                                         styleClient, main);
        if (!client) {
            WinDestroyWindow(frame->handle);
            return 0;
        }
        frame->client = client->handle;
        main->setCentralWidget(client->widget);
        if (WinSendMsg(client->handle, WM_CREATE, 0, 0)) {
            WinDestroyWindow(frame->handle);
            return 0;
        }
        if (phwndClient)
            *phwndClient = client->handle;
    }
    if (flStyle & WS_VISIBLE) {
        main->show();
        main->activateWindow();
        if (Window* client = find(frame->client))
            client->widget->setFocus(Qt::ActiveWindowFocusReason);
    }
    return frame->handle;
}
