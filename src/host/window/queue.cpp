// The anchor block and the message queue. QApplication is the anchor; the
// queue is Qt's own event queue of the UI thread: a posted message becomes a
// Qt event for one queue object, so messages posted from any thread are
// dispatched in the order they were posted by whichever event loop runs,
// including the nested loops of dialogs and message boxes. A sent message is
// a direct call of the window procedure.
#include "host/window/layer.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSessionManager>
#include <QThread>

#include <atomic>

namespace host {

namespace {

constexpr HAB anchorHandle = 1;
constexpr HMQ queueHandle = 1;

const QEvent::Type postedType = QEvent::Type(QEvent::registerEventType());

// The queue object as the worker thread reads it: set and cleared on the UI thread.
std::atomic<QObject*> queueObject{nullptr};

struct PostedMessage : QEvent {
    PostedMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
        : QEvent(postedType), hwnd(hwnd), msg(msg), mp1(mp1), mp2(mp2) {}
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

void deliverPosted(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_QUIT) {
        state().quitPosted = true;
        if (state().mainLoop)
            state().mainLoop->exit();
        return;
    }
    // A window destroyed after the post simply misses the message.
    if (find(hwnd))
        WinSendMsg(hwnd, msg, mp1, mp2);
}

class QueueObject : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != postedType)
            return QObject::event(event);
        auto* posted = static_cast<PostedMessage*>(event);
        deliverPosted(posted->hwnd, posted->msg, posted->mp1, posted->mp2);
        return true;
    }
};

bool onUiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

// The desktop session asks every main window to save its state.
void saveApplications()
{
    std::vector<HWND> clients;
    for (auto& [handle, w] : state().windows)
        if (w->kind == Kind::Frame && w->client)
            clients.push_back(w->client);
    for (HWND client : clients)
        WinSendMsg(client, WM_SAVEAPPLICATION, 0, 0);
}

} // namespace

State& state()
{
    static State layerState;
    return layerState;
}

} // namespace host

using namespace host;

HAB WinInitialize(ULONG flOptions)
{
    if (!qApp) {
        static char programName[] = "duv";
        state().argc = 1;
        state().argv[0] = programName;
        state().argv[1] = nullptr;
        new QApplication(state().argc, state().argv);
        // Our windows come and go inside our own loops; Qt must never end them.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                         [](QSessionManager&) { saveApplications(); });
        installFilters();
    }
    if (!state().queue) {
        state().queue = new QueueObject;
        queueObject.store(state().queue);
    }
    state().quitPosted = false;
    return anchorHandle;
}

BOOL WinTerminate(HAB hab)
{
    if (!qApp)
        return BOOL(fail(PMERR_NO_APPLICATION));
    std::vector<HWND> topLevel;
    for (auto& [handle, w] : state().windows)
        if (!find(w->parent))
            topLevel.push_back(handle);
    for (HWND hwnd : topLevel)
        WinDestroyWindow(hwnd);
    queueObject.store(nullptr);
    delete state().queue;
    state().queue = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete qApp;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG cmsg)
{
    return state().queue ? queueHandle : fail(PMERR_NO_APPLICATION);
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    return hmq == queueHandle ? TRUE : BOOL(fail(PMERR_INVALID_PARAMETER));
}

ULONG WinGetLastError(HAB hab)
{
    ULONG error = state().lastError;
    state().lastError = 0;
    return error;
}

BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast)
{
    if (!qApp || !pqmsg)
        return BOOL(fail(PMERR_NO_APPLICATION));
    // Every other message is dispatched inside Qt's loop; only WM_QUIT comes out.
    if (!state().quitPosted) {
        QEventLoop loop;
        state().mainLoop = &loop;
        loop.exec();
        state().mainLoop = nullptr;
    }
    state().quitPosted = false;
    *pqmsg = QMSG{};
    pqmsg->msg = WM_QUIT;
    return FALSE;
}

MRESULT WinDispatchMsg(HAB hab, QMSG* pqmsg)
{
    if (!pqmsg || pqmsg->msg == WM_QUIT)
        return 0;
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QObject* queue = queueObject.load();
    if (!queue)
        return FALSE;
    // Only the UI thread may look at the window table; the worker posts blind.
    if (onUiThread() && msg != WM_QUIT && !find(hwnd))
        return BOOL(fail(PMERR_INVALID_HWND));
    QCoreApplication::postEvent(queue, new PostedMessage(hwnd, msg, mp1, mp2));
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    if (!w || !w->proc)
        return fail(PMERR_INVALID_HWND);
    return w->proc(hwnd, msg, mp1, mp2);
}
