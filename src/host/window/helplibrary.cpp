// The help library: a text file of our own. Its first line names the format;
// then each panel starts with a line ":panel <id> <title>" and runs to the
// next such line. Within a panel's text a blank line ends a paragraph, a line
// starting with "- " is a list item, and {<panel id>|text} or {inform|text}
// is a link. A library that is missing, too large or damaged in its first
// line or a panel line loads as no panels at all, so every panel is then
// "not found" rather than half shown.
#include "host/window/helpwindow.h"

#include <QFile>

#include <cstring>

#include <filesystem>

namespace host {

namespace {

constexpr char libraryHeader[] = "DUV help library 1";
constexpr char panelMark[] = ":panel ";
constexpr qint64 largestLibrary = 4 << 20; // far beyond any real library; a bound on what is read
constexpr char shareFolder[] = "../share/duv/";

// "<id> <title>" after the panel mark; false for anything else.
bool parsePanelLine(const QString& rest, HelpPanel* panel)
{
    const int space = rest.indexOf(QLatin1Char(' '));
    bool ok = false;
    const uint id = rest.left(space < 0 ? rest.size() : space).toUInt(&ok);
    if (!ok || id == 0 || id > 0xFFFF)
        return false;
    panel->id = USHORT(id);
    panel->title = space < 0 ? QString() : rest.mid(space + 1).trimmed();
    return !panel->title.isEmpty();
}

} // namespace

std::string findHelpLibrary(const char* name)
{
    if (!name || !*name)
        return {};
    if (std::strchr(name, '/'))
        return name;
    // Beside the program (the build folder), then in the install prefix's
    // share folder next to its bin folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return name;
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate : {folder / name, folder / shareFolder / name})
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return (folder / name).string();
}

HelpLibrary loadHelpLibrary(const std::string& path)
{
    HelpLibrary library;
    library.path = QString::fromStdString(path);
    QFile file(library.path);
    if (path.empty() || !file.open(QIODevice::ReadOnly) || file.size() > largestLibrary)
        return library;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(libraryHeader))
        return library;
    std::vector<HelpPanel> panels;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String(panelMark))) {
            HelpPanel panel;
            if (!parsePanelLine(line.mid(int(std::strlen(panelMark))), &panel))
                return library;
            panels.push_back(panel);
        } else if (!panels.empty()) {
            panels.back().text += line + QLatin1Char('\n');
        } else if (!line.trimmed().isEmpty()) {
            return library; // text that belongs to no panel
        }
    }
    library.panels = std::move(panels);
    return library;
}

const HelpPanel* findPanel(const HelpLibrary& library, USHORT id)
{
    for (const HelpPanel& panel : library.panels)
        if (panel.id == id)
            return &panel;
    return nullptr;
}

} // namespace host
