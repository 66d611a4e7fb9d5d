// The window in a dark desktop theme: the text area keeps the colour slots,
// what follows the desktop (the title strip, the area below the last row)
// takes its text and background from one palette so that the title stays
// legible, and the connectors between the overview bars stay visible.
#include "viewer/viewerfixture.h"

#include "host/window/testing/hosttest.h"
#include "shell/settings.h"
#include "viewer/layout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr uint32_t darkWindow = 0x202124, lightText = 0xE8EAED;

// WCAG's relative luminance and contrast ratio of two 0xRRGGBB colours.
double luminance(uint32_t rgb)
{
    auto linear = [](uint32_t channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

double contrast(uint32_t a, uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels have, and the pixel that stands out most from it.
void backgroundAndInk(const std::vector<uint32_t>& pixels, uint32_t* background, uint32_t* ink)
{
    std::map<uint32_t, size_t> counts;
    for (uint32_t p : pixels)
        ++counts[p];
    *background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first;
    *ink = *background;
    for (const auto& [colour, count] : counts)
        if (contrast(colour, *background) > contrast(*ink, *background))
            *ink = colour;
}

class ThemeTest : public ViewerTest {
protected:
    void TearDown() override
    {
        hostTestResetPalette();
        ViewerTest::TearDown();
    }
};

const char* const pairA = "one\ntwo\nthree\nfour\nfive\nsix\n";
const char* const pairB = "four\nfive\nsix\none\ntwo\nthree\n";

TEST_F(ThemeTest, TitleStripIsLegibleOnEveryBackground)
{
    hostTestSetPalette(darkWindow, lightText);
    showPair(pairA, pairB);
    // The views title the strip on their background slots (yellow, red and
    // white by default); the user may choose any colour for them.
    for (LONG colour : {CLR_YELLOW, CLR_RED, CLR_WHITE, CLR_PALEGRAY, CLR_DARKGRAY, CLR_DARKBLUE, CLR_BLACK,
                        CLR_BACKGROUND}) {
        WinSetPresParam(titleStrip, PP_BACKGROUNDCOLORINDEX, sizeof colour, &colour);
        runPending();
        std::vector<uint32_t> pixels;
        LONG width = 0, height = 0;
        ASSERT_TRUE(hostTestGrabWidget(titleStrip, &pixels, &width, &height));
        uint32_t background = 0, ink = 0;
        backgroundAndInk(pixels, &background, &ink);
        EXPECT_EQ(background, rgbOf(colour)) << colour;
        EXPECT_GE(contrast(ink, background), 4.5) << colour << ": " << std::hex << ink << " on " << background;
    }
}

TEST_F(ThemeTest, BackgroundFollowsThePaletteAndConnectorsStandOut)
{
    hostTestSetPalette(darkWindow, lightText);
    showPair(pairA, pairB);
    const ViewerLayout& v = viewerLayout;
    const ClientImage image = grab();
    // Below the last row: the palette's background.
    EXPECT_EQ(image.at(v.textAreaWidth - 2, v.scrollBarHeight + 1), darkWindow);
    // Between the bars: two connectors (the blocks cross), each clear of the background.
    int connectorPixels = 0;
    for (LONG x = v.barARight; x < v.barBLeft; ++x)
        for (LONG y = 0; y < v.clientHeight; ++y) {
            const uint32_t pixel = image.at(x, y);
            if (pixel == darkWindow)
                continue;
            ++connectorPixels;
            ASSERT_GE(contrast(pixel, darkWindow), 3.0) << std::hex << pixel << " at " << std::dec << x << "," << y;
        }
    EXPECT_GE(connectorPixels, 2 * (v.barBLeft - v.barARight));
}

TEST_F(ThemeTest, AThemeChangeRedrawsThePalettesColours)
{
    showPair(pairA, pairB);
    const ViewerLayout& v = viewerLayout;
    // A strip on the palette's own background follows the theme too.
    LONG windowColour = CLR_BACKGROUND;
    WinSetPresParam(titleStrip, PP_BACKGROUNDCOLORINDEX, sizeof windowColour, &windowColour);
    runPending();
    hostTestSetPalette(darkWindow, lightText);
    runPending();
    EXPECT_EQ(grab().at(v.textAreaWidth - 2, v.scrollBarHeight + 1), darkWindow);
    std::vector<uint32_t> pixels;
    LONG width = 0, height = 0;
    ASSERT_TRUE(hostTestGrabWidget(titleStrip, &pixels, &width, &height));
    uint32_t background = 0, ink = 0;
    backgroundAndInk(pixels, &background, &ink);
    EXPECT_EQ(background, darkWindow);
    EXPECT_GE(contrast(ink, background), 4.5) << std::hex << ink << " on " << background;
}

} // namespace
