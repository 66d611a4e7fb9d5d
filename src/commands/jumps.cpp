// Jumps between differences and between partners. A difference is a run of
// lines not matched in place, which the line's background tells: in File A
// and File B every line not placed as common text (unmatched, or matched to
// a line elsewhere), in the Composite every line with a file A or file B
// background. In the file views a moved block is a difference of its own,
// even right beside another one, so that each block can be reached and its
// partner looked up; in the Composite a run goes on across both files'
// lines, since a changed passage shows there as its old and new lines.
// Jumps move the cursor, and the window follows as for any vertical move.
#include "commands/jumps.h"

#include "commands/commands.h"
#include "engine/linetable.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

namespace {

constexpr int32_t compositeView = 2;

bool notInPlace(int32_t line)
{
    return line != 0 && lineBackground[line] != slotMatchedBackground;
}

// Whether line, shown right after previous (0 at the view's start), opens a
// difference.
bool startsDifference(int32_t previous, int32_t line)
{
    if (!notInPlace(line))
        return false;
    if (!notInPlace(previous))
        return true;
    if (currentView == compositeView)
        return false;
    // Both not in place in a file view: a new moved block, or the change
    // from a moved block to unmatched lines or back.
    const int32_t partner = lineLink[line], previousPartner = lineLink[previous];
    if (partner == 0 || previousPartner == 0)
        return (partner == 0) != (previousPartner == 0);
    return partner != previousPartner + 1;
}

void goToPosition(HWND client, int32_t position)
{
    scrollVertically(client, position - livePosition.cursorRow);
}

// The composite position of a line, 0 when the list does not hold it.
int32_t compositePosition(int32_t wanted)
{
    int32_t position = 1;
    for (int32_t line = nextLine[0]; line != 0; line = nextLine[line], ++position)
        if (line == wanted)
            return position;
    return 0;
}

} // namespace

void jumpToDifference(HWND client, int32_t direction)
{
    if (!resultsAvailable)
        return;
    const int32_t viewLines = lineCount[currentView];
    int32_t position = livePosition.cursorRow;
    int32_t line = cursorLine();
    if (direction > 0) {
        while (position < viewLines) {
            const int32_t next = stepLines(line, 1);
            ++position;
            if (startsDifference(line, next)) {
                goToPosition(client, position);
                return;
            }
            line = next;
        }
    } else {
        while (position > 1) {
            --position;
            line = stepLines(line, -1);
            if (startsDifference(position > 1 ? stepLines(line, -1) : 0, line)) {
                goToPosition(client, position);
                return;
            }
        }
    }
    WinAlarm(HWND_DESKTOP, WA_NOTE);
}

void jumpToPartner(HWND client)
{
    if (!resultsAvailable)
        return;
    const int32_t line = lineCount[currentView] > 0 ? cursorLine() : 0;
    // Pasted lines have no partner; in the Composite a line placed in common
    // stands for both files and has no other copy.
    int32_t partner = line >= 1 && line <= totalLines ? lineLink[line] : 0;
    if (currentView == compositeView && !notInPlace(line))
        partner = 0;
    const int32_t nA = lineCount[0];
    int32_t position = 0;
    if (partner != 0 && currentView == compositeView) {
        position = compositePosition(partner);
    } else if (partner != 0) {
        const int32_t otherView = partner <= nA ? 0 : 1;
        switchView(USHORT(IDM_FILE_A + otherView));
        position = otherView == 0 ? partner : partner - nA;
    }
    if (position == 0)
        WinAlarm(HWND_DESKTOP, WA_NOTE);
    else
        goToPosition(client, position);
}
