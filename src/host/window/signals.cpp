// Ending on a signal: SIGTERM, SIGINT and SIGHUP end the program as a close
// would, without its questions. The handler only writes a byte to a pipe,
// which is all a handler may safely do; a socket notifier reads it on the UI
// thread between two messages (so a save under way, which runs there, is
// complete by then). There every main window's client gets WM_SAVEAPPLICATION
// (the settings are written), open dialogs and boxes are cancelled, and
// WM_QUIT ends the message loop; start-up then ends the worker and takes
// everything down as after any close.
#include "host/window/layer.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace host {

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

int signalPipe[2] = {-1, -1};         // read end, write end; kept for the process
QPointer<QSocketNotifier> pipeReader; // one per application

void signalArrived(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

void setHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : endingSignals)
        sigaction(number, &action, nullptr);
}

// Every modal loop is left with its cancel answer, so that the main loop,
// which lies below them, gets to WM_QUIT.
void cancelModals()
{
    std::vector<HWND> dialogs;
    for (auto& [handle, w] : state().windows)
        if (w->kind == Kind::Dialog && w->loop != nullptr)
            dialogs.push_back(handle);
    for (HWND dialog : dialogs)
        WinDismissDlg(dialog, DID_CANCEL);
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible())
            dialog->reject();
}

void endProgram()
{
    char bytes[64];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    saveApplications();
    WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);
    cancelModals();
}

} // namespace

} // namespace host

using namespace host;

BOOL hostCloseOnSignals()
{
    if (!qApp)
        return FALSE;
    if (pipeReader)
        return TRUE;
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return FALSE;
    // Owned by the application: once it goes, a signal ends the process
    // the usual way again.
    pipeReader = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(pipeReader, &QSocketNotifier::activated, pipeReader, [] { endProgram(); });
    QObject::connect(pipeReader, &QObject::destroyed, [] { setHandlers(SIG_DFL); });
    setHandlers(signalArrived);
    return TRUE;
}
