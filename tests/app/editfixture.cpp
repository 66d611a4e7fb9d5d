// The editing tests' fixture.
#include "editfixture.h"

#include "commands/commands.h"
#include "commands/editing.h"
#include "commands/handover.h"
#include "engine/loading.h"
#include "engine/worker.h"
#include "host/window/testing/hosttest.h"
#include "shell/handles.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

#include <cstring>
#include <fstream>
#include <sstream>

// A test may end with a comparison still under way and resultsAvailable at 0, so the flag is set
// here whatever the test left.
void EditTest::TearDown()
{
    // Paste blocks go with the table they belong to.
    resultsAvailable = 1;
    dropPastedLines();
    MainWindowTest::TearDown();
}

void EditTest::compare(const std::string& textA, const std::string& textB)
{
    std::strcpy(pathA, writeFile("a.txt", textA).c_str());
    std::strcpy(pathB, writeFile("b.txt", textB).c_str());
    finishComparison(RELOAD);
    WinSetFocus(HWND_DESKTOP, clientWindow);
    pumpEvents();
}

void EditTest::command(USHORT id)
{
    // The send returns once the command is handled; pumping afterwards lets messages it posted,
    // such as paints, run before the test looks.
    WinSendMsg(clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    pumpEvents();
}

std::vector<int32_t> EditTest::compositeLines()
{
    std::vector<int32_t> lines;
    // Entry 0 is the list's head and link 0 its end, so an empty composite gives an empty vector.
    for (int32_t line = nextLine[0]; line != 0; line = nextLine[line])
        lines.push_back(line);
    return lines;
}

std::string EditTest::lineBytes(int32_t line)
{
    // The explicit length keeps the line end and any zero byte.
    return std::string(lineText[line], lineLength(line));
}

std::vector<std::string> EditTest::compositeTexts()
{
    std::vector<std::string> texts;
    for (int32_t line : compositeLines())
        texts.push_back(lineBytes(line));
    return texts;
}

std::string EditTest::markPattern()
{
    std::string pattern;
    for (int32_t line : compositeLines())
        pattern += lineMark[line] != 0 ? '*' : '.';
    return pattern;
}

LONG EditTest::rowY(int32_t row)
{
    // Window y grows upward, so rows subtract: with textTopY 400 and lineHeight 16, row 2 gives
    // 400 - 32 - 8 = 360.
    return viewerLayout.textTopY - row * viewerLayout.lineHeight - viewerLayout.lineHeight / 2;
}

namespace {

// The release goes where the pointer is, so that it moves nothing.
LONG pointerY;

} // namespace

void EditTest::press(int32_t row)
{
    pointerY = rowY(row);
    hostTestMouse(clientWindow, WM_BUTTON1DOWN, 10, pointerY);
    pumpEvents();
}

void EditTest::moveTo(LONG y)
{
    pointerY = y;
    hostTestMouse(clientWindow, WM_MOUSEMOVE, 10, y);
    pumpEvents();
}

void EditTest::release()
{
    // Uses the y stored by the latest press or moveTo, so one of them must come first.
    hostTestMouse(clientWindow, WM_BUTTON1UP, 10, pointerY);
    pumpEvents();
}

std::string EditTest::readFile(const std::string& path)
{
    // Binary mode keeps CR LF as written; a file that can't be opened reads as an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
