// Jumps between differences and between partners. A difference is a run of
// lines not matched in place, which the line's background tells: in File A
// and File B every line not placed as common text (unmatched, or matched to
// a line elsewhere), in the Composite every line with a file A or file B
// background. In the file views a moved block is a difference of its own,
// even right beside another one, so that each block can be reached and its
// partner looked up; in the Composite a run goes on across both files'
// lines, since a changed passage shows there as its old and new lines.
// A partner is the other copy of a moved line, or the line a changed line
// is paired with. Jumps move the cursor, and the window follows as for any vertical move.
#include "commands/jumps.h"

#include "commands/commands.h"
#include "commands/handover.h"
#include "engine/linetable.h"
#include "engine/pairing.h"
#include "resources/resources.h"
#include "shell/settings.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"

namespace {

bool notInPlace(LineNumber line)
{
    return line != 0 && lineBackground[line] != slotMatchedBackground;
}

// Whether line, shown right after previous (0 at the view's start), opens a
// difference.
bool startsDifference(LineNumber previous, LineNumber line)
{
    if (!notInPlace(line))
        return false;
    if (!notInPlace(previous))
        return true;
    if (currentView == VIEW_COMPOSITE)
        return false;
    // Both not in place in a file view: a new moved block, or the change
    // from a moved block to unmatched lines or back.
    const LineNumber partner = lineLink[line], previousPartner = lineLink[previous];
    if (partner == 0 || previousPartner == 0)
        return (partner == 0) != (previousPartner == 0);
    return partner != previousPartner + 1;
}

void goToPosition(HWND client, LineNumber position)
{
    scrollVertically(client, position - livePosition.cursorRow);
}

// The composite position of a line, 0 when the list does not hold it.
LineNumber compositePosition(LineNumber wanted)
{
    LineNumber position = 1;
    for (LineNumber line = nextLine[0]; line != 0; line = nextLine[line], ++position)
        if (line == wanted)
            return position;
    return 0;
}

} // namespace

bool jumpToDifference(HWND client, int32_t direction)
{
    // Without results there is nothing to jump to, nor to beep about.
    if (!resultsAvailable)
        return true;
    const LineNumber viewLines = lineCount[currentView];
    LineNumber position = livePosition.cursorRow;
    LineNumber line = cursorLine();
    if (direction > 0) {
        while (position < viewLines) {
            const LineNumber next = stepLines(line, 1);
            ++position;
            if (startsDifference(line, next)) {
                goToPosition(client, position);
                return true;
            }
            line = next;
        }
    } else {
        while (position > 1) {
            --position;
            line = stepLines(line, -1);
            if (startsDifference(position > 1 ? stepLines(line, -1) : 0, line)) {
                goToPosition(client, position);
                return true;
            }
        }
    }
    return false;
}

void jumpToPartner(HWND client)
{
    if (!resultsAvailable)
        return;
    const LineNumber line = lineCount[currentView] > 0 ? cursorLine() : 0;
    // Pasted lines have no partner; in the Composite a line placed in common
    // stands for both files and has no other copy.
    LineNumber partner = line >= 1 && line <= totalLines ? lineLink[line] : 0;
    // A changed line's partner is the changed line it is paired with.
    if (partner == 0 && line >= 1 && line <= totalLines && linePartner != nullptr)
        partner = linePartner[line];
    if (currentView == VIEW_COMPOSITE && !notInPlace(line))
        partner = 0;
    const LineNumber nA = lineCount[0];
    LineNumber position = 0;
    if (partner != 0 && currentView == VIEW_COMPOSITE) {
        position = compositePosition(partner);
    } else if (partner != 0) {
        const View otherView = partner <= nA ? VIEW_FILE_A : VIEW_FILE_B;
        switchView(otherView);
        position = otherView == VIEW_FILE_A ? partner : partner - nA;
    }
    if (position == 0)
        WinAlarm(HWND_DESKTOP, WA_NOTE);
    else
        goToPosition(client, position);
}
