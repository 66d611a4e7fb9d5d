// The floor for the window benchmark: the least a Qt program can do to show
// text, that is one window painting one line of monospace text. bench/window
// times it against duv.
//
// usage: duv-bench-window-bare first       exits after the first paint of an
//                                          800x600 window
//        duv-bench-window-bare first-shell the same in a window of the size
//                                          the shell gives duv's (80 % of the
//                                          screen), so that both fill and show
//                                          as many pixels
//        duv-bench-window-bare exit        in a window of the shell's size,
//                                          asks it to close after the first
//                                          paint, prints that moment on the
//                                          monotonic clock in nanoseconds and
//                                          ends as a Qt program ends when its
//                                          last window closes
//        duv-bench-window-bare repaint N   prints the mean microseconds of N
//                                          full repaints of a maximised window
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class LineWindow : public QWidget {
public:
    bool exitAfterPaint = false;
    bool closeAfterPaint = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        painter.drawText(10, 20, QStringLiteral("int count = value + 1; // one line of monospace text"));
        if (exitAfterPaint) {
            painter.end();
            std::_Exit(0);
        }
        if (closeAfterPaint) {
            closeAfterPaint = false;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LineWindow window;
    if (argc >= 2 && (std::strcmp(argv[1], "first") == 0 || std::strcmp(argv[1], "first-shell") == 0)) {
        window.exitAfterPaint = true;
        if (std::strcmp(argv[1], "first") == 0)
            window.resize(800, 600);
        else
            window.resize(QGuiApplication::primaryScreen()->availableGeometry().size() * 80 / 100);
        window.show();
        return app.exec();
    }
    if (argc >= 2 && std::strcmp(argv[1], "exit") == 0) {
        window.closeAfterPaint = true;
        window.resize(QGuiApplication::primaryScreen()->availableGeometry().size() * 80 / 100);
        window.show();
        return app.exec();
    }
    if (argc >= 3 && std::strcmp(argv[1], "repaint") == 0) {
        const int rounds = std::atoi(argv[2]);
        window.resize(1920, 1080);
        window.showMaximized();
        QCoreApplication::processEvents();
        window.repaint();
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < rounds; ++k)
            window.repaint();
        std::printf("%.1f\n", double(timer.nsecsElapsed()) / 1000.0 / rounds);
        return 0;
    }
    std::fprintf(stderr, "usage: duv-bench-window-bare first | first-shell | exit | repaint N\n");
    return 2;
}
