// The clipboard, plain text only. While the clipboard is open, the text it
// holds is kept here as the program's bytes (UTF-8), so the pointer handed
// out stays valid until the clipboard is closed.
//
// Other programs get the text as Unicode; bytes that are not valid UTF-8 go
// over in the code page the viewer shows them in. So that such bytes come
// back unchanged when the text is pasted into this program again, the exact
// bytes travel beside the text in a format of our own, which any other
// program's copy replaces along with the text.
#include "host/window/layer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

namespace host {

namespace {

constexpr char bytesFormat[] = "application/x-duv-text-bytes";

bool opened = false;
std::string heldText;

} // namespace

} // namespace host

using namespace host;

BOOL WinOpenClipbrd(HAB hab)
{
    if (!qApp)
        return BOOL(fail(PMERR_NO_APPLICATION));
    opened = true;
    return TRUE;
}

BOOL WinCloseClipbrd(HAB hab)
{
    if (!opened)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    opened = false;
    heldText.clear();
    heldText.shrink_to_fit();
    return TRUE;
}

BOOL WinEmptyClipbrd(HAB hab)
{
    if (!opened)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

uintptr_t WinQueryClipbrdData(HAB hab, ULONG fmt)
{
    if (!opened)
        return fail(PMERR_CLIPBOARD_NOT_OPEN);
    if (fmt != CF_TEXT)
        return 0;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(bytesFormat))
        heldText = data->data(bytesFormat).toStdString();
    else if (data && data->hasText())
        heldText = toBytes(data->text());
    else
        heldText.clear();
    // A NUL ends the text, as it ends every text the program reads.
    heldText.resize(std::strlen(heldText.c_str()));
    if (heldText.empty())
        return 0;
    return reinterpret_cast<uintptr_t>(heldText.c_str());
}

BOOL WinSetClipbrdData(HAB hab, uintptr_t ulData, ULONG fmt, ULONG rgfFmtInfo)
{
    if (!opened)
        return BOOL(fail(PMERR_CLIPBOARD_NOT_OPEN));
    if (fmt != CF_TEXT || !(rgfFmtInfo & CFI_POINTER) || !ulData)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    auto* block = reinterpret_cast<char*>(ulData);
    auto* data = new QMimeData;
    data->setText(fromBytes(block));
    data->setData(bytesFormat, QByteArray(block));
    QGuiApplication::clipboard()->setMimeData(data);
    // The block is the clipboard's now, and the clipboard keeps its own copy.
    DosFreeMem(block);
    return TRUE;
}
