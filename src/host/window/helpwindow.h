// The help manager's pieces inside the layer: the help library as read from
// its file, and the help window that shows its panels, the help index and
// help for help, with back and forward, links and a search of the index.
#pragma once

#include "host/window/layer.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace host {

struct HelpPanel {
    USHORT id = 0;
    QString title;
    QString text; // the library's markup: paragraphs, "- " items, {target|text} links
};

struct HelpLibrary {
    QString path;                  // where it was looked for
    std::vector<HelpPanel> panels; // empty when missing or damaged
};

// Where a library name is read from: a name with a '/' as it is, else beside
// the program, else in ../share/duv/ from the program's folder.
std::string findHelpLibrary(const char* name);
HelpLibrary loadHelpLibrary(const std::string& path);
const HelpPanel* findPanel(const HelpLibrary& library, USHORT id);

struct HelpPage {
    enum Kind { Panel, Index, HelpForHelp, NoHelp } kind = NoHelp;
    USHORT panel = 0; // the panel asked for, found or not
    bool operator==(const HelpPage&) const = default;
};

class HelpWindow : public QWidget {
public:
    // inform runs when the user follows an inform link.
    HelpWindow(const QString& title, const HelpLibrary* library, std::function<void()> inform);

    // Shows the page as the newest of the history and brings the window up;
    // over a modal dialog it is modal itself, so that the user can reach it.
    void open(const HelpPage& page);
    // A link as the page holds it ("panel:402", "inform:"); false when the
    // page has no such link.
    bool follow(const QString& href);
    // Back (-1) or forward (+1) in the history; false when there is no page.
    bool step(int direction);
    // The index, narrowed to the panels holding every word of the text.
    void search(const QString& words);

    HelpPage page() const;
    bool pageFound() const; // the page's panel is in the library
    QString pageText() const;
    QString pageHtml() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void go(const HelpPage& page);
    QString panelHtml(const HelpPanel& panel) const;
    QString indexHtml() const;

    const HelpLibrary* library;
    std::function<void()> inform;
    std::vector<HelpPage> history;
    size_t position = 0;
    QString html;
    QTextBrowser* view;
    QToolButton* backButton;
    QToolButton* forwardButton;
    QLineEdit* searchField;
};

} // namespace host

namespace host {
// The help window of an instance; nullptr before its first request.
HelpWindow* helpWindowOf(HWND instance);
} // namespace host
