// The clipboard, plain text only. While the clipboard is open, the text it
// holds is kept here as the program's bytes (UTF-8), so the pointer handed
// out stays valid until the clipboard is closed.
#include "host/window/layer.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace host;

BOOL WinOpenClipbrd(HAB hab)
{
    if (!qApp)
        return BOOL(fail(PMERR_NO_APPLICATION));
    state().clipboardOpen = true;
    return TRUE;
}

BOOL WinCloseClipbrd(HAB hab)
{
    if (!state().clipboardOpen)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    state().clipboardOpen = false;
    state().heldText.clear();
    state().heldText.shrink_to_fit();
    return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab)
{
    if (!state().clipboardOpen)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

uintptr_t WinQueryClipbrdData(HAB hab, ULONG fmt)
{
    if (!state().clipboardOpen)
        return fail(PMERR_CLIPBOARD_NOT_OPEN);
    if (fmt != CF_TEXT)
        return 0;
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return 0;
    state().heldText = toBytes(text);
    return reinterpret_cast<uintptr_t>(state().heldText.c_str());
}

BOOL WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo)
{
    if (!state().clipboardOpen)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    if (fmt != CF_TEXT || !(rgfFmtInfo & CFI_POINTER) || !ulData)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    auto* block = reinterpret_cast<char*>(ulData);
    QGuiApplication::clipboard()->setText(fromBytes(block));
    // The block is the clipboard's now, and the clipboard keeps its own copy.
    DosFreeMem(block);
    return TRUE;
}
