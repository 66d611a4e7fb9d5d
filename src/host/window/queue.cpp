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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace host {

namespace {

constexpr HAB anchorHandle = 1;
constexpr HMQ queueHandle = 1;

const QEvent::Type postedType = QEvent::Type(QEvent::registerEventType());

// The queue object as the worker thread reads it: set and cleared on the UI
// thread. It stands outside the state record, which the worker never reads.
std::atomic<QObject*> queueObject{nullptr};

std::unique_ptr<State> layerState = std::make_unique<State>();

// The program's command line for the application (hostTakeArguments);
// without one it starts with the program's name alone.
int* programArgc;
char** programArgv;

// Qt ends the process with a core dump and a page of plugin advice when it
// can start no platform: no display, or a server that refused the
// connection. While the application is made its messages are held back; a
// fatal one becomes one line and exit status 1, the rest go on once it stands.
void holdStartMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        state().startMessages.push_back(text);
        return;
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fputs("duv: cannot open display: DISPLAY is not set\n", stderr);
    } else {
        // Qt's own warnings name the cause; its fatal text only says it gave up.
        const QString reason = state().startMessages.empty() ? text.section(QLatin1Char('\n'), 0, 0) : state().startMessages.front();
        std::fprintf(stderr, "duv: cannot open display %s: %s\n", display, reason.toLocal8Bit().constData());
    }
    std::fflush(stderr);
    // Qt would abort once this returns; nothing of the program has started.
    std::_Exit(1);
}

void startApplication()
{
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    // The menu bar is the window's own, never the desktop's global one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    if (programArgc != nullptr)
        new QApplication(*programArgc, programArgv);
    else
        new QApplication(state().argc, state().argv);
    qInstallMessageHandler(previous);
    for (const QString& text : state().startMessages)
        qWarning("%s", qPrintable(text));
    state().startMessages.clear();
}

// Every post is a release and every delivery an acquire on this counter, so
// what a thread wrote before posting is visible to the procedure that gets
// the message, in our own code and not only through Qt's queue lock.
std::atomic<uint32_t> postCount;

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
        postCount.load(std::memory_order_acquire);
        deliverPosted(posted->hwnd, posted->msg, posted->mp1, posted->mp2);
        return true;
    }
};

bool onUiThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

} // namespace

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

State& state()
{
    return *layerState;
}

} // namespace host

using namespace host;

HAB WinInitialize(ULONG flOptions)
{
    if (!qApp) {
        startApplication();
        // Our windows come and go inside our own loops; Qt must never end them.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                         [](QSessionManager&) { saveApplications(); });
        installFilters();
        installApplicationStyle();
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
    // Fonts and painters go before the application they were made in; the
    // record, which holds the application's arguments, after it.
    state().spaces.clear();
    state().cellFonts.clear();
    state().publicFonts.clear();
    delete qApp;
    programArgc = nullptr;
    programArgv = nullptr;
    layerState = std::make_unique<State>();
    return TRUE;
}

void hostTakeArguments(int* argc, char** argv)
{
    programArgc = argc;
    programArgv = argv;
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
    auto* posted = new PostedMessage(hwnd, msg, mp1, mp2);
    postCount.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(queue, posted);
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find(hwnd);
    if (!w || !w->proc)
        return fail(PMERR_INVALID_HWND);
    return w->proc(hwnd, msg, mp1, mp2);
}
