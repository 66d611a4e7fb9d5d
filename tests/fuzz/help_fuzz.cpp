// Random help libraries through the help window, as a user opens them: the
// first panel the bytes name is displayed, its links followed, the index
// searched. A panel is only found in a library whose first line is the
// format's, every link the page holds is one the markup can make (a panel
// number or the inform link: no text of a panel may turn into a link of
// another kind), and every one of them can be followed. Any difference
// aborts; a crash or a sanitizer report is a finding as well.
#include "fuzzlayer.h"
#include "host/host.h"
#include "host/window/testing/hosttest.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

std::string library;
HAB anchor;

[[noreturn]] void finding(const std::string& what)
{
    std::fprintf(stderr, "help fuzz: %s\n", what.c_str());
    std::abort();
}

// The number of the first line that starts a panel, plainly read; 1 when none does.
USHORT firstPanel(std::string_view text)
{
    constexpr std::string_view mark = "\n:panel ";
    const size_t at = text.find(mark);
    unsigned long id = 0;
    for (size_t p = at == text.npos ? text.size() : at + mark.size(); p < text.size() && id <= 0xFFFF; p++) {
        if (text[p] < '0' || text[p] > '9')
            break;
        id = id * 10 + unsigned(text[p] - '0');
    }
    return id == 0 || id > 0xFFFF ? 1 : USHORT(id);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const FuzzLayer layer = startFuzzLayer();
    anchor = layer.anchor;
    library = layer.folder + "/fuzz.hlp";
    return anchor != NULLHANDLE ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FILE* file = std::fopen(library.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        finding("cannot write the library");

    HELPINIT init = {};
    init.cb = sizeof init;
    init.pszHelpWindowTitle = "Fuzz";
    init.pszHelpLibraryName = library.c_str();
    const HWND help = WinCreateHelpInstance(anchor, &init);
    if (help == NULLHANDLE)
        finding("no help instance");
    const USHORT panel = firstPanel(text);
    WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
    HostTestHelp shown;
    if (!hostTestHelp(help, &shown) || !shown.shown || shown.panel != panel)
        finding("the panel asked for is not shown");
    if (shown.found && text.substr(0, text.find('\n')).find("DUV help library 1") == text.npos)
        finding("a panel found in a library without the format's first line");
    static const std::regex madeLink("panel:[0-9]+|inform:");
    for (const std::string& link : shown.links)
        if (!std::regex_match(link, madeLink))
            finding("a link the markup cannot make: " + link);
    for (const std::string& link : shown.links) {
        if (!hostTestHelpLink(help, link.c_str()))
            finding("a link of the page cannot be followed: " + link);
        hostTestHelpStep(help, -1);
    }
    hostTestHelpSearch(help, std::string(text.substr(0, 16)).c_str());
    hostTestHelpClose(help);
    WinDestroyHelpInstance(help);
    hostTestProcessEvents();
    return 0;
}
