// Watching files on disk for the program. QFileSystemWatcher (inotify)
// reports a write to a watched file; a rename over it or its deletion ends
// that watch, so the folders are watched too and every settled change looks
// at each file's identity (device, inode, size, times) anew and watches it
// again where it exists. A timer gathers a burst of events into one message,
// which reaches the client through the queue like any posted message.
//
// The identities start as the program read the files, or as the files are
// when it asks for the watch, but the watcher takes the paths only once the
// queue has handled what was posted before (the first paint of the results
// among it): an inotify instance costs time to make and more to close, and
// a change in between is still caught, as the identities tell.
#include "host/window/layer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace host {

namespace {

constexpr ULONG largestCount = 32; // one bit of mp1 per name
constexpr int settleMs = 100;      // quiet this long ends a burst
constexpr int latestMs = 400;      // and a burst is reported this late at most
constexpr int modalRetryMs = 250;  // how often a held message looks again

struct WatchedFile {
    QByteArray name; // empty: not watched
    QString path;    // the name as the watcher takes it
    HOSTFILEID seen; // as last looked at
    bool written = false; // the watcher reported the file itself
};

struct FileWatch {
    HWND client = NULLHANDLE;
    ULONG message = 0;
    std::vector<WatchedFile> files;
    QPointer<QFileSystemWatcher> watcher;
    QPointer<QTimer> timer;
    QElapsedTimer sinceFirst; // valid while a burst is gathered
    QPointer<QObject> starter; // gets the posted start of the watch
    bool startPosted = false;  // the watcher has yet to take the files
};

FileWatch watch;

// Watches every file that exists and is not watched now (a rename over it
// or its deletion ended its watch).
void watchFilesAgain()
{
    const QStringList watched = watch.watcher->files();
    for (const WatchedFile& file : watch.files)
        if (!file.path.isEmpty() && !watched.contains(file.path) && hostQueryPathId(file.name.constData()).exists)
            watch.watcher->addPath(file.path);
}

void settle()
{
    if (QApplication::activeModalWidget() != nullptr) {
        watch.timer->start(modalRetryMs);
        return;
    }
    watch.sinceFirst.invalidate();
    ULONG changed = 0;
    ULONG gone = 0;
    for (size_t i = 0; i < watch.files.size(); ++i) {
        WatchedFile& file = watch.files[i];
        if (file.name.isEmpty())
            continue;
        const HOSTFILEID now = hostQueryPathId(file.name.constData());
        if (file.written || !(now == file.seen))
            changed |= ULONG(1) << i;
        if (!now.exists)
            gone |= ULONG(1) << i;
        file.seen = now;
        file.written = false;
    }
    watchFilesAgain();
    if (changed != 0)
        WinPostMsg(watch.client, watch.message, MPFROMLONG(changed), MPFROMLONG(gone));
}

void noteEvent()
{
    if (!watch.sinceFirst.isValid())
        watch.sinceFirst.start();
    const qint64 left = latestMs - watch.sinceFirst.elapsed();
    watch.timer->start(int(std::clamp<qint64>(left, 0, settleMs)));
}

void makeWatcher()
{
    watch.watcher = new QFileSystemWatcher(qApp);
    watch.timer = new QTimer(watch.watcher);
    watch.timer->setSingleShot(true);
    QObject::connect(watch.timer, &QTimer::timeout, watch.timer, [] { settle(); });
    QObject::connect(watch.watcher, &QFileSystemWatcher::fileChanged, watch.watcher, [](const QString& path) {
        for (WatchedFile& file : watch.files)
            if (file.path == path)
                file.written = true;
        noteEvent();
    });
    QObject::connect(watch.watcher, &QFileSystemWatcher::directoryChanged, watch.watcher,
                     [](const QString&) { noteEvent(); });
}

// The watcher takes the files of the last call, and their folders.
void startWatching()
{
    watch.startPosted = false;
    if (!watch.watcher)
        makeWatcher();
    for (const QStringList& paths : {watch.watcher->files(), watch.watcher->directories()})
        if (!paths.isEmpty())
            watch.watcher->removePaths(paths);
    QStringList folders;
    bool changed = false;
    for (const WatchedFile& file : watch.files) {
        if (file.name.isEmpty())
            continue;
        const qsizetype slash = file.name.lastIndexOf('/');
        const QString folder = QFile::decodeName(slash > 0 ? file.name.left(slash) : QByteArray("/"));
        if (!folders.contains(folder))
            folders.append(folder);
        changed = changed || !(hostQueryPathId(file.name.constData()) == file.seen);
    }
    if (!folders.isEmpty())
        watch.watcher->addPaths(folders);
    watchFilesAgain();
    if (changed)
        noteEvent();
}

class WatchStarter : public QObject {
public:
    using QObject::QObject;
    static inline const QEvent::Type startEvent = QEvent::Type(QEvent::registerEventType());

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != startEvent)
            return QObject::event(event);
        startWatching();
        return true;
    }
};

bool startPending()
{
    return watch.startPosted && watch.starter;
}

// After what is queued now: a paint request waits at low priority, so the
// start does too.
void postStart()
{
    if (startPending())
        return;
    if (!watch.starter)
        watch.starter = new WatchStarter(qApp);
    watch.startPosted = true;
    QCoreApplication::postEvent(watch.starter, new QEvent(WatchStarter::startEvent), Qt::LowEventPriority);
}

// Whether a call names what is watched already: the watch then goes on as
// it is, so that a change that came meanwhile is not lost.
bool sameNames(HWND hwnd, ULONG msg, const PCSZ* names, ULONG count)
{
    if (hwnd != watch.client || msg != watch.message || count != watch.files.size())
        return false;
    for (ULONG i = 0; i < count; ++i)
        if (watch.files[i].name != QByteArray(names[i] != nullptr ? names[i] : ""))
            return false;
    return true;
}

} // namespace

} // namespace host

using namespace host;

BOOL hostWatchFiles(HWND hwnd, ULONG msg, const PCSZ* names, const HOSTFILEID* since, ULONG count)
{
    if (!qApp || count > largestCount)
        return FALSE;
    if ((watch.watcher || startPending()) && sameNames(hwnd, msg, names, count))
        return TRUE;
    if (watch.timer)
        watch.timer->stop();
    watch.sinceFirst.invalidate();
    watch.client = hwnd;
    watch.message = msg;
    watch.files.assign(count, WatchedFile{});
    for (ULONG i = 0; i < count; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0')
            continue;
        WatchedFile& file = watch.files[i];
        file.name = names[i];
        file.path = QFile::decodeName(file.name);
        file.seen = since != nullptr && since[i].exists ? since[i] : hostQueryPathId(file.name.constData());
    }
    postStart();
    return TRUE;
}
