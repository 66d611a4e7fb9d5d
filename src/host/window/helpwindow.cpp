// The help window: an ordinary resizable window with Back, Forward, Index
// and a search field over a text browser. Pages are built as HTML from the
// library's markup and take their colours from the palette, so they read in
// light and dark desktop themes alike. Links are followed here: a panel link
// opens that panel, an inform link is handed to the help manager.
#include "host/window/helpwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace host {

namespace {

constexpr int initialWidth = 560;
constexpr int initialHeight = 460;
// Written in front of the panel id by withLinks() and indexHtml(), and cut off again by its length
// in follow(), so all three must agree on it.
constexpr char panelScheme[] = "panel:";
// A whole link target, not a prefix: follow() compares the complete href with it.
constexpr char informLink[] = "inform:";

// render() reads this text as Latin-1, so a character outside that set would show wrongly here.
const char helpForHelpHtml[] =
    "<h2>Using help</h2>"
    "<p>The help window shows one help panel at a time. Underlined words are links: "
    "click one to go to the panel it names. Some links do something instead, such as "
    "showing the colours in use.</p>"
    "<ul><li><b>Back</b> returns to the panel you saw before, <b>Forward</b> goes on "
    "again.</li>"
    "<li><b>Index</b> lists every help panel. Type words into the <b>Search</b> field "
    "to list only the panels that contain them all.</li>"
    "<li>Esc closes the help window.</li></ul>"
    "<p>Help keys in the main window: F1 shows help for what you are doing (for the "
    "highlighted menu item while a menu is open), F2 the help for the window, F9 the "
    "keys, F11 the index and Shift+F10 this page. The Help button of a dialog or a "
    "message box shows the help for that box.</p>";

// Escaped text with its {target|text} links as anchors.
QString withLinks(const QString& line)
{
    // The target is the word inform or a run of digits; the text may be empty but cannot hold a
    // closing brace. Braces that do not fit the pattern stay in the page as plain text.
    static const QRegularExpression link(QStringLiteral("\\{(inform|\\d+)\\|([^}]*)\\}"));
    // Escaping comes first, since the anchors added below must stay HTML. It leaves braces and
    // bars alone, so links are still recognised, and the captured link text is already escaped.
    QString escaped = line.toHtmlEscaped();
    QString out;
    qsizetype done = 0;
    for (auto it = link.globalMatch(escaped); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        out += escaped.mid(done, match.capturedStart() - done);
        // With {12|Copying} the href becomes panel:12 and the anchor shows Copying; with
        // {inform|Colours} the href is inform: alone.
        const QString target = match.captured(1);
        const QString href = target == QLatin1String("inform") ? QString::fromLatin1(informLink)
                                                                : QLatin1String(panelScheme) + target;
        // Both values go in with one call, so a %1 or %2 in the link text is not taken for a place
        // marker.
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(href, match.captured(2));
        done = match.capturedEnd();
    }
    return out + escaped.mid(done);
}

// Each word may be found in the title or in the text, whatever its case, so one word can match the
// one and the next word the other. With no words every panel passes, which gives the full index.
bool containsAll(const HelpPanel& panel, const QStringList& words)
{
    for (const QString& word : words)
        if (!panel.title.contains(word, Qt::CaseInsensitive) && !panel.text.contains(word, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

// The library is kept as a pointer and read at each render, so it must outlive the window;
// WinDestroyHelpInstance() deletes the window before it drops the instance holding the library.
HelpWindow::HelpWindow(const QString& title, const HelpLibrary* library, std::function<void()> inform)
    : QWidget(nullptr, Qt::Window), library(library), inform(std::move(inform))
{
    setWindowTitle(title);
    // An open help window must not keep the application running once the last main window is
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    backButton = new QToolButton(this);
    backButton->setText(QStringLiteral("Back"));
    forwardButton = new QToolButton(this);
    forwardButton->setText(QStringLiteral("Forward"));
    auto* indexButton = new QToolButton(this);
    indexButton->setText(QStringLiteral("Index"));
    searchField = new QLineEdit(this);
    searchField->setPlaceholderText(QStringLiteral("Search the index"));
    searchField->setClearButtonEnabled(true);
    view = new QTextBrowser(this);
    // The browser then only reports clicks through anchorClicked; otherwise it would try to load
    // targets such as panel:12 as documents itself.
    view->setOpenLinks(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(backButton);
    bar->addWidget(forwardButton);
    bar->addWidget(indexButton);
    bar->addWidget(searchField, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(view, 1);
    resize(initialWidth, initialHeight);

    QObject::connect(backButton, &QToolButton::clicked, this, [this] { step(-1); });
    QObject::connect(forwardButton, &QToolButton::clicked, this, [this] { step(1); });
    QObject::connect(indexButton, &QToolButton::clicked, this, [this] { search(searchField->text()); });
    // textEdited comes from the user's typing and not from setText(), so the setText() call in
    // search() does not lead back into search().
    QObject::connect(searchField, &QLineEdit::textEdited, this, [this](const QString& text) { search(text); });
    QObject::connect(view, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url.toString()); });
}

void HelpWindow::open(const HelpPage& page)
{
    // Over a modal dialog an ordinary window takes no input, so the help
    // window is then modal itself; the change needs it hidden.
    const QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }
    // The page is rendered before the window is shown, so the previous page does not appear first.
    go(page);
    show();
    raise();
    activateWindow();
}

// Position is the index of the page shown. With pages A, B, C and B shown after a step back, going
// to D leaves A, B, D with position 2.
void HelpWindow::go(const HelpPage& page)
{
    if (!history.empty())
        history.resize(position + 1); // a new page drops what lay ahead
    history.push_back(page);
    position = history.size() - 1;
    render();
}

// Follows a link only if the page shown contains it; false means nothing was done. The closing
// quote is part of the comparison, so panel:1 does not match a page that only links to panel:12.
bool HelpWindow::follow(const QString& href)
{
    if (!html.contains(QStringLiteral("href=\"%1\"").arg(href)))
        return false;
    if (href == QLatin1String(informLink)) {
        inform();
        return true;
    }
    bool ok = false;
    const uint id = href.mid(int(std::strlen(panelScheme))).toUInt(&ok);
    // The link pattern accepts any number of digits, so an id beyond 16 bits is refused here
    // rather than cut down to another panel's id.
    if (!ok || id > 0xFFFF)
        return false;
    go(HelpPage{HelpPage::Panel, USHORT(id)});
    return true;
}

// Moves through the history without changing it, so the pages on both sides stay reachable; false
// at either end.
bool HelpWindow::step(int direction)
{
    if (history.empty())
        return false;
    // Signed arithmetic, so a step back from position 0 gives -1 and is refused instead of
    // wrapping to a huge index.
    const long target = long(position) + direction;
    if (target < 0 || target >= long(history.size()))
        return false;
    position = size_t(target);
    render();
    return true;
}

// The field is set before rendering because indexHtml() reads its words from there. The history
// does not store them: going back to an index page lists it by what the field holds then.
void HelpWindow::search(const QString& words)
{
    if (searchField->text() != words)
        searchField->setText(words);
    const HelpPage index{HelpPage::Index, 0};
    if (page() == index)
        render(); // narrowing the index shown is not a new page
    else
        go(index);
}

HelpPage HelpWindow::page() const
{
    return history.empty() ? HelpPage{} : history[position];
}

// Only a panel page can be missing; the other kinds are built without looking up a panel.
bool HelpWindow::pageFound() const
{
    const HelpPage shown = page();
    return shown.kind != HelpPage::Panel || findPanel(*library, shown.panel) != nullptr;
}

QString HelpWindow::pageText() const
{
    return view->toPlainText();
}

// The HTML as render() built it, not the browser's own rewriting of it; follow() checks links
// against the same string.
QString HelpWindow::pageHtml() const
{
    return html;
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing only hides the window, so its history is still there when help is next opened.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::render()
{
    const HelpPage shown = page();
    switch (shown.kind) {
    case HelpPage::Panel:
        if (const HelpPanel* panel = findPanel(*library, shown.panel)) {
            // A library that failed to load has no panels at all, which is how the two messages
            // below are told apart.
            html = panelHtml(*panel);
        } else if (library->panels.empty()) {
            html = QStringLiteral("<h2>Help cannot be shown</h2><p>Help panel %1 cannot be found: the help "
                                  "library %2 is missing or damaged.</p>")
                       .arg(shown.panel)
                       .arg(library->path.toHtmlEscaped());
        } else {
            html = QStringLiteral("<h2>Help cannot be shown</h2><p>Help panel %1 cannot be found in the help "
                                  "library %2.</p>")
                       .arg(shown.panel)
                       .arg(library->path.toHtmlEscaped());
        }
        break;
    case HelpPage::Index:
        html = indexHtml();
        break;
    case HelpPage::HelpForHelp:
        html = QString::fromLatin1(helpForHelpHtml);
        break;
    case HelpPage::NoHelp:
        html = QStringLiteral("<h2>No help</h2><p>There is no help for this window.</p>");
        break;
    }
    view->setHtml(html);
    backButton->setEnabled(position > 0);
    // Written as an addition because size() - 1 would wrap around for an empty history.
    forwardButton->setEnabled(position + 1 < history.size());
}

QString HelpWindow::panelHtml(const HelpPanel& panel) const
{
    // A paragraph or list item runs until a blank line or the next item; an
    // item's text goes on in the indented lines under it. Links are found in
    // the whole block, so that one may run over a line end.
    QString out = QStringLiteral("<h2>%1</h2>").arg(panel.title.toHtmlEscaped());
    QString block;
    // Tells what the gathered block is, while inList tells whether a list is open in the output.
    // Both stay set over a blank line, so items separated by blank lines share one list.
    bool item = false;
    bool inList = false;
    // Uses the value item has at the call, so the old block must be ended before item is changed
    // for the next one.
    auto endBlock = [&] {
        if (!block.isEmpty())
            out += (item ? QStringLiteral("<li>%1</li>") : QStringLiteral("<p>%1</p>")).arg(withLinks(block));
        block.clear();
    };
    // The lines "- Copy", "  the text", a blank one, "- Paste" and "Then" give a list of "Copy the
    // text" and "Paste", followed by the paragraph "Then".
    for (const QString& line : panel.text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            endBlock();
        } else if (trimmed.startsWith(QLatin1String("- "))) {
            endBlock();
            if (!inList)
                out += QStringLiteral("<ul>");
            inList = item = true;
            block = trimmed.mid(2);
        } else if (item && !block.isEmpty() && line.startsWith(QLatin1Char(' '))) {
            block += QLatin1Char(' ') + trimmed;
        } else {
            // Plain text after an item, or after a blank line, starts a new paragraph and closes
            // an open list; otherwise the line continues the current paragraph.
            if (item || block.isEmpty()) {
                endBlock();
                if (inList)
                    out += QStringLiteral("</ul>");
                inList = item = false;
            }
            block += (block.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed;
        }
    }
    // Text that does not end in a blank line still has its last block pending here.
    endBlock();
    if (inList)
        out += QStringLiteral("</ul>");
    return out;
}

QString HelpWindow::indexHtml() const
{
    const QStringList words = searchField->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString out = QStringLiteral("<h2>Help index</h2>");
    if (library->panels.empty())
        return out + QStringLiteral("<p>The help library %1 cannot be found or is damaged.</p>")
                         .arg(library->path.toHtmlEscaped());
    // Pointers into the library's panels, so sorting by title leaves the library in its file
    // order.
    std::vector<const HelpPanel*> listed;
    for (const HelpPanel& panel : library->panels)
        if (containsAll(panel, words))
            listed.push_back(&panel);
    std::sort(listed.begin(), listed.end(),
              [](const HelpPanel* a, const HelpPanel* b) { return a->title.localeAwareCompare(b->title) < 0; });
    if (listed.empty())
        return out + QStringLiteral("<p>No panel contains %1.</p>").arg(searchField->text().toHtmlEscaped());
    out += QStringLiteral("<ul>");
    // The title is filled in last, so a percent sign followed by a digit in it is not replaced by
    // a later value.
    for (const HelpPanel* panel : listed)
        out += QStringLiteral("<li><a href=\"%1%2\">%3</a></li>")
                   .arg(QLatin1String(panelScheme))
                   .arg(panel->id)
                   .arg(panel->title.toHtmlEscaped());
    return out + QStringLiteral("</ul>");
}

} // namespace host
