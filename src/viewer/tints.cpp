// Tinted backgrounds and legible text. A light theme's tint mixes a little
// of the slot's colour into white. A dark theme's adds a little of the
// colour with its lightness turned over (white becomes black, dark cyan
// light cyan; hue and saturation kept) to the desktop's window colour, so
// that the common lines (white) sit on the window's own dark and the file A
// and file B lines on dark yellow and dark red. Text colours get the same
// turn in a dark theme.
// The two palette entries, CLR_BACKGROUND and CLR_NEUTRAL, already follow
// the theme and are taken as they are.
#include "viewer/tints.h"

#include <algorithm>
#include <cmath>

bool fullStrengthBackgrounds;

namespace {

constexpr double legible = 4.5;   // the contrast ratio text needs
constexpr double lightTint = 0.25; // share of the slot's colour in a light theme's background
constexpr double darkTint = 0.2;   // of the turned colour, added in a dark theme's
constexpr int inkSteps = 16;       // steps from a text colour to black or white

struct Rgb {
    double r, g, b; // 0 to 1
};

constexpr Rgb white{1, 1, 1};

Rgb channels(LONG rgb)
{
    const auto value = ULONG(rgb);
    return {double(value >> 16 & 0xFF) / 255, double(value >> 8 & 0xFF) / 255, double(value & 0xFF) / 255};
}

LONG pack(const Rgb& c)
{
    const auto channel = [](double v) { return ULONG(std::lround(v * 255)); };
    return LONG(channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b));
}

Rgb mix(const Rgb& from, const Rgb& to, double share)
{
    return {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share, from.b + (to.b - from.b) * share};
}

Rgb add(const Rgb& base, const Rgb& light, double share)
{
    return {std::min(base.r + light.r * share, 1.0), std::min(base.g + light.g * share, 1.0),
            std::min(base.b + light.b * share, 1.0)};
}

// Lightness turned over with hue and saturation kept: in HSL the chroma
// (max - min) is the same at lightness l and 1 - l, so every channel moves
// by the same 1 - max - min.
Rgb turned(const Rgb& c)
{
    const double shift = 1 - std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    return {c.r + shift, c.g + shift, c.b + shift};
}

double luminance(LONG rgb)
{
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const Rgb c = channels(rgb);
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

LONG rgbOf(LONG colourIndex)
{
    return GpiQueryRGBColor(NULLHANDLE, LCOLOPT_REALIZED, colourIndex);
}

bool themeColour(LONG colourIndex)
{
    return colourIndex == CLR_BACKGROUND || colourIndex == CLR_NEUTRAL;
}

// The desktop's text is lighter than its windows.
bool darkTheme()
{
    return luminance(rgbOf(CLR_NEUTRAL)) > luminance(rgbOf(CLR_BACKGROUND));
}

} // namespace

double contrastRatio(LONG a, LONG b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

LONG paintedBackground(LONG colourIndex)
{
    const LONG exact = rgbOf(colourIndex);
    if (fullStrengthBackgrounds || themeColour(colourIndex))
        return exact;
    if (!darkTheme())
        return pack(mix(white, channels(exact), lightTint));
    return pack(add(channels(rgbOf(CLR_BACKGROUND)), turned(channels(exact)), darkTint));
}

LONG paintedText(LONG colourIndex, LONG background)
{
    const LONG exact = rgbOf(colourIndex);
    if (fullStrengthBackgrounds)
        return exact;
    const Rgb text = darkTheme() && !themeColour(colourIndex) ? turned(channels(exact)) : channels(exact);
    // Black or white, whichever stands out more, reads on any background.
    const LONG ink = contrastRatio(0x000000, background) >= contrastRatio(0xFFFFFF, background) ? 0x000000 : 0xFFFFFF;
    LONG shown = pack(text);
    for (int step = 1; step <= inkSteps && contrastRatio(shown, background) < legible; ++step)
        shown = pack(mix(text, channels(ink), double(step) / inkSteps));
    return shown;
}
