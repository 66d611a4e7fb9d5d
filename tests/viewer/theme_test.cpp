// The window in a light and a dark desktop theme: every default text colour
// reads on every default background as the text area paints them (tinted,
// at a contrast ratio of 4.5 or more), and a text colour made lighter or
// darker to read keeps its hue; the exact colours one option away;
// what follows the desktop (the title strip, the area below the last row)
// takes its text and background from one palette so that the title stays
// legible, and the connectors between the overview bars stay visible.
#include "viewer/viewerfixture.h"

#include "host/window/testing/hosttest.h"
#include "shell/settings.h"
#include "engine/linetable.h"
#include "viewer/layout.h"
#include "viewer/navigation.h"
#include "viewer/tints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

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

// OKLab's hue angle in degrees and chroma of a 0xRRGGBB colour: the hue as
// the eye sees it, which mixing blue with white in RGB moves to lavender.
struct Hue {
    double degrees, chroma;
};

Hue hueOf(uint32_t rgb)
{
    auto linear = [](uint32_t channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(rgb >> 16 & 0xFF), g = linear(rgb >> 8 & 0xFF), b = linear(rgb & 0xFF);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    return {std::fmod(std::atan2(bb, a) * 180 / M_PI + 360, 360), std::hypot(a, bb)};
}

// Degrees between two hue angles, 0 to 180.
double hueApart(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// Within this many degrees a hue is kept: a light colour of little chroma
// moves its hue by a degree or so for a step of one in a channel.
constexpr double hueKept = 3;
// Below this chroma a colour is a grey and has no hue to keep.
constexpr double hasHue = 0.05;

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

// Line k of the composite shows text colour k / 3 (matched #1 to #4,
// unmatched) on background 5 + k % 3 (file A, file B, both); a sixteenth
// line below holds the cursor, which would cover a glyph.
constexpr int pairs = 15;

void paintEveryPair()
{
    LineNumber line = nextLine[0];
    for (int k = 0; k < pairs; ++k, line = nextLine[line]) {
        lineColour[line] = uint16_t(k / 3);
        lineBackground[line] = uint16_t(5 + k % 3);
    }
}

std::string pairLines()
{
    std::string text;
    for (int k = 0; k <= pairs; ++k)
        text += "WMWMWMWM #" + std::to_string(k) + "\n";
    return text;
}

class ThemeTest : public ViewerTest {
protected:
    void TearDown() override
    {
        hostTestResetPalette();
        ViewerTest::TearDown();
    }

    // Every pair of a text colour and a background in the composite, in a
    // light or a dark theme, with the cursor on the last line.
    void showEveryPair(bool dark)
    {
        if (dark)
            hostTestSetPalette(darkWindow, lightText);
        showPair(pairLines(), pairLines());
        paintEveryPair();
        key(VK_END, KC_VIRTUALKEY | KC_CTRL);
    }

    // The pixels of the text part of each of the first rows, repainted whole.
    std::vector<std::vector<uint32_t>> rowPixels(int rows)
    {
        repaint();
        const ClientImage image = grab();
        const ViewerLayout& v = viewerLayout;
        std::vector<std::vector<uint32_t>> result(static_cast<size_t>(rows));
        for (int row = 0; row < rows; ++row)
            for (LONG y = v.textAreaTop - (row + 1) * v.lineHeight; y < v.textAreaTop - row * v.lineHeight; ++y)
                for (LONG x = 2 * v.charWidth; x < v.textAreaWidth; ++x)
                    result[size_t(row)].push_back(image.at(x, y));
        return result;
    }
};

TEST_F(ThemeTest, EveryDefaultTextColourReadsOnEveryDefaultBackground)
{
    for (bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        showEveryPair(dark);
        const std::vector<std::vector<uint32_t>> rows = rowPixels(pairs);
        hostTestResetPalette();
        uint32_t backgrounds[3] = {};
        for (int k = 0; k < pairs; ++k) {
            uint32_t background = 0, ink = 0;
            backgroundAndInk(rows[size_t(k)], &background, &ink);
            EXPECT_GE(contrast(ink, background), 4.5)
                << theme << ": slot " << k / 3 << " on slot " << 5 + k % 3 << ", " << std::hex << ink << " on "
                << background;
            // A background is painted alike under every text colour.
            if (k < 3)
                backgrounds[k] = background;
            else
                EXPECT_EQ(background, backgrounds[k % 3]) << theme << ": row " << k;
        }
        // The three backgrounds still tell the lines apart.
        EXPECT_NE(backgrounds[0], backgrounds[1]) << theme;
        EXPECT_NE(backgrounds[0], backgrounds[2]) << theme;
        EXPECT_NE(backgrounds[1], backgrounds[2]) << theme;
    }
}

// Text lightened to read on a dark theme's backgrounds keeps its colour's
// hue: blue stays blue rather than turning lavender, as mixing it with white
// would make it. Black turns white and has no hue.
TEST_F(ThemeTest, DarkThemeTextKeepsTheHueOfItsColour)
{
    showEveryPair(true);
    const std::vector<std::vector<uint32_t>> rows = rowPixels(pairs);
    hostTestResetPalette();
    int hued = 0;
    for (int k = 0; k < pairs; ++k) {
        const uint32_t exact = rgbOf(defaultColours[k / 3]);
        if (hueOf(exact).chroma < hasHue)
            continue;
        ++hued;
        uint32_t background = 0, ink = 0;
        backgroundAndInk(rows[size_t(k)], &background, &ink);
        EXPECT_LE(hueApart(hueOf(ink).degrees, hueOf(exact).degrees), hueKept)
            << "slot " << k / 3 << " on slot " << 5 + k % 3 << ": " << std::hex << ink << " for " << exact;
    }
    EXPECT_EQ(hued, 12);
}

// Colours a user may choose go the same way, lightened in a dark theme and
// darkened in a light one until they read, their hue kept: bright colours
// on the light tints, dark and red ones on the dark tints.
TEST_F(ThemeTest, ChosenTextColoursReadAndKeepTheirHue)
{
    struct Chosen {
        bool dark;
        LONG colours[4]; // for the slots of matched #1 to #4
    };
    const Chosen cases[] = {
        {false, {CLR_YELLOW, CLR_CYAN, CLR_GREEN, CLR_PINK}},
        {true, {CLR_DARKBLUE, CLR_DARKRED, CLR_RED, CLR_BROWN}},
    };
    for (const Chosen& c : cases) {
        const char* theme = c.dark ? "dark" : "light";
        std::copy(std::begin(c.colours), std::end(c.colours), settings.colours);
        showEveryPair(c.dark);
        const std::vector<std::vector<uint32_t>> rows = rowPixels(12);
        hostTestResetPalette();
        for (int k = 0; k < 12; ++k) {
            const uint32_t exact = rgbOf(c.colours[k / 3]);
            uint32_t background = 0, ink = 0;
            backgroundAndInk(rows[size_t(k)], &background, &ink);
            EXPECT_GE(contrast(ink, background), 4.5)
                << theme << ": " << std::hex << ink << " on " << background << " for " << exact;
            EXPECT_LE(hueApart(hueOf(ink).degrees, hueOf(exact).degrees), hueKept)
                << theme << ": " << std::hex << ink << " on " << background << " for " << exact;
        }
    }
}

// Options > Full-strength backgrounds: every slot in its exact colour.
TEST_F(ThemeTest, FullStrengthShowsTheExactColours)
{
    for (bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        showEveryPair(dark);
        fullStrengthBackgrounds = true;
        const std::vector<std::vector<uint32_t>> rows = rowPixels(pairs);
        for (int k = 0; k < pairs; ++k) {
            const std::vector<uint32_t>& row = rows[size_t(k)];
            uint32_t background = 0, ink = 0;
            backgroundAndInk(row, &background, &ink);
            EXPECT_EQ(background, rgbOf(defaultColours[5 + k % 3])) << theme << ": row " << k;
            EXPECT_NE(std::find(row.begin(), row.end(), rgbOf(defaultColours[k / 3])), row.end())
                << theme << ": row " << k << " has no pixel of its text colour";
        }
        fullStrengthBackgrounds = false;
        hostTestResetPalette();
    }
}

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
