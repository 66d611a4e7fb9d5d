// Tinted backgrounds and legible text. A light theme's tint mixes a little
// of the slot's colour into white. A dark theme's adds a little of the
// colour with its lightness turned over (white becomes black, dark cyan
// light cyan; hue and saturation kept) to the desktop's window colour, so
// that the common lines (white) sit on the window's own dark and the file A
// and file B lines on dark yellow and dark red. Text colours get the same
// turn in a dark theme, their own hue kept. Text that must stand out more
// moves its lightness in OKLab, where the hue stays put, not in RGB.
// The two palette entries, CLR_BACKGROUND and CLR_NEUTRAL, already follow
// the theme and are taken as they are.
#include "viewer/tints.h"

#include <algorithm>
#include <array>
#include <cmath>

bool fullStrengthBackgrounds;

namespace {

constexpr double legible = 4.5;    // the contrast ratio text needs
constexpr double lightTint = 0.25; // share of the slot's colour in a light theme's background
constexpr double darkTint = 0.2;   // of the turned colour, added in a dark theme's
constexpr int halvings = 12;       // bisection steps, to well below one step of a channel

struct Rgb {
    double r, g, b; // 0 to 1
};

// A colour in OKLab: lightness 0 to 1, and the hue as the direction of
// (a, b), its length the chroma. Lightness moved there keeps the hue the eye
// sees, as mixing with white or black in RGB does not (blue mixed with white
// turns lavender).
struct Lab {
    double lightness, a, b;
};

constexpr Rgb white{1, 1, 1};

Rgb channels(LONG rgb)
{
    const auto value = ULONG(rgb);
    return {double(value >> 16 & 0xFF) / 255, double(value >> 8 & 0xFF) / 255, double(value & 0xFF) / 255};
}

LONG pack(const Rgb& c)
{
    const auto channel = [](double v) { return ULONG(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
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

double linear(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double encoded(double v)
{
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The relative luminance of a colour. Its channels' linear light comes from
// a table: the search for a legible text colour weighs many colours.
double luminance(LONG rgb)
{
    static const std::array<double, 256> linearLight = [] {
        std::array<double, 256> table{};
        for (size_t v = 0; v < table.size(); ++v)
            table[v] = linear(double(v) / 255);
        return table;
    }();
    const auto value = ULONG(rgb);
    return 0.2126 * linearLight[value >> 16 & 0xFF] + 0.7152 * linearLight[value >> 8 & 0xFF] +
           0.0722 * linearLight[value & 0xFF];
}

Lab oklab(const Rgb& c)
{
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Linear RGB, which lies outside 0 to 1 for a colour the screen cannot show.
Rgb linearOf(const Lab& c)
{
    const auto cube = [](double v) { return v * v * v; };
    const double l = cube(c.lightness + 0.3963377774 * c.a + 0.2158037573 * c.b);
    const double m = cube(c.lightness - 0.1055613458 * c.a - 0.0638541728 * c.b);
    const double s = cube(c.lightness - 0.0894841775 * c.a - 1.2914855480 * c.b);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool inGamut(const Rgb& c)
{
    constexpr double slack = 1e-7;
    return std::min({c.r, c.g, c.b}) >= -slack && std::max({c.r, c.g, c.b}) <= 1 + slack;
}

// The colour of that lightness and hue, its chroma lowered as far as the
// screen needs and no further.
LONG displayed(const Lab& c)
{
    Rgb shown = linearOf(c);
    if (!inGamut(shown)) {
        double inside = 0, outside = 1; // shares of the chroma
        for (int k = 0; k < halvings; ++k) {
            const double share = (inside + outside) / 2;
            (inGamut(linearOf({c.lightness, c.a * share, c.b * share})) ? inside : outside) = share;
        }
        shown = linearOf({c.lightness, c.a * inside, c.b * inside});
    }
    return pack({encoded(shown.r), encoded(shown.g), encoded(shown.b)});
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

// The text colour shown for exact on background; turn: with a dark theme's
// turn, as slot colours have it.
LONG searchedText(LONG exact, LONG background, bool turn)
{
    // A dark theme's text takes the turned colour's lightness and chroma
    // and keeps the slot's own hue, which the turn in RGB lets drift (dark
    // blue would turn lavender).
    Lab text = oklab(channels(exact));
    if (turn) {
        const Lab turnedText = oklab(turned(channels(exact)));
        const double chroma = std::hypot(text.a, text.b);
        const double scale = chroma > 0 ? std::hypot(turnedText.a, turnedText.b) / chroma : 0;
        text = {turnedText.lightness, text.a * scale, text.b * scale};
    }
    const LONG asIs = displayed(text);
    if (contrastRatio(asIs, background) >= legible)
        return asIs;
    // The least move of the lightness that reads, towards black or white,
    // whichever stands out more: that end reads on any background.
    const double ink = contrastRatio(0x000000, background) >= contrastRatio(0xFFFFFF, background) ? 0 : 1;
    const auto at = [&text, ink](double share) {
        return displayed({text.lightness + (ink - text.lightness) * share, text.a, text.b});
    };
    double poor = 0, reads = 1;
    for (int k = 0; k < halvings; ++k) {
        const double share = (poor + reads) / 2;
        (contrastRatio(at(share), background) >= legible ? reads : poor) = share;
    }
    return at(reads);
}

// The search weighs some thirty colours; a paint asks for the same few
// pairs row after row, so the last answers are kept, keyed by all an answer
// depends on.
struct ShownText {
    bool valid;
    bool turn;
    LONG exact, background, shown;
};
std::array<ShownText, 8> shownTexts;
size_t nextShownText;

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
    const bool turn = darkTheme() && !themeColour(colourIndex);
    for (const ShownText& kept : shownTexts)
        if (kept.valid && kept.turn == turn && kept.exact == exact && kept.background == background)
            return kept.shown;
    const LONG shown = searchedText(exact, background, turn);
    shownTexts[nextShownText] = {true, turn, exact, background, shown};
    nextShownText = (nextShownText + 1) % shownTexts.size();
    return shown;
}
