// What the window tests of the viewer share: a main window whose client
// procedure hands each message to the viewer's procedure for it, a pair of
// files compared by the real engine and shown as a finished comparison shows
// it, and reading back the client's pixels in host coordinates.
#pragma once

#include "engine/jobfixture.h"

#include "host/host.h"

#include <cstdint>
#include <string>
#include <vector>

// The client's pixels as 0xRRGGBB values in host coordinates.
struct ClientImage {
    LONG width = 0;
    LONG height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(LONG x, LONG y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : 0xFFFFFFFFu;
    }
};

class ViewerTest : public JobTest {
public:
    // WM_PAINT messages the client has received.
    static int paintCount;

protected:
    void SetUp() override;
    void TearDown() override;

    // Sizes the frame so that the client is cx by cy pixels.
    void sizeClient(LONG cx, LONG cy);
    // Compares the texts and hands the result to the window as WM_COMPARE_DONE does.
    void showPair(const std::string& textA, const std::string& textB);
    // Repaints the whole client now.
    void repaint();
    void runPending();
    ClientImage grab();
    // Whether the screen shows something over what the client painted at
    // the point: one of its child windows (a scroll bar, the title strip),
    // once the child has painted itself, or the text cursor.
    bool overlaid(LONG x, LONG y);
    // The RGB the layer draws for a colour index.
    uint32_t rgbOf(LONG colourIndex);

    // A key press (WM_CHAR) or a scroll bar message, sent as the layer would.
    MRESULT key(USHORT virtualKey, USHORT flags = KC_VIRTUALKEY);
    void vscroll(USHORT command, USHORT position = 0);
    void hscroll(USHORT command, USHORT position = 0);
    // One of the three above: message WM_CHAR, WM_VSCROLL or WM_HSCROLL, code
    // the virtual key or the scroll command.
    void move(ULONG message, USHORT code, USHORT position);

    HWND frame = 0;
    HWND client = 0;
};

// Lines "line 1".."line n", each with its LF.
std::string numberedLines(int first, int last);
