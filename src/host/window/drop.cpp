// Files dragged from the desktop onto a client window. While the drag moves
// over the window, DM_DRAGOVER asks the program whether it takes the files;
// the drop itself is handed over as DM_DROP once Qt's drop handling has
// returned, so that a question the program asks then runs its modal loop
// outside the drag protocol. Only local files are offered; a drag that
// carries anything else is refused.
#include "host/window/layer.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace host {

namespace {

// The dragged files' names as the system's bytes; empty when the drag holds
// something that is not a local file.
std::vector<QByteArray> localFiles(const QMimeData* mime)
{
    std::vector<QByteArray> names;
    if (!mime || !mime->hasUrls())
        return names;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        names.push_back(QFile::encodeName(url.toLocalFile()));
    }
    return names;
}

MRESULT sendFiles(HWND window, ULONG message, const std::vector<QByteArray>& names)
{
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const QByteArray& name : names)
        pointers.push_back(name.constData());
    const DRAGFILES files{ULONG(pointers.size()), pointers.data()};
    return WinSendMsg(window, message, MPFROMP(&files), 0);
}

} // namespace

bool dragEvent(Window* w, QEvent* event)
{
    auto* drag = static_cast<QDropEvent*>(event);
    const std::vector<QByteArray> names = localFiles(drag->mimeData());
    if (event->type() != QEvent::Drop) {
        if (!names.empty() && SHORT1FROMMR(sendFiles(w->handle, DM_DRAGOVER, names)) == DOR_DROP)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    if (names.empty()) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    const HWND handle = w->handle;
    QTimer::singleShot(0, qApp, [handle, names] {
        if (find(handle))
            sendFiles(handle, DM_DROP, names);
    });
    return true;
}

} // namespace host
