// How the colour slots are painted. The slots keep the sixteen named colours
// the user chose; drawn at full strength several of them are hard to read on
// each other (blue text on red has a contrast ratio of 2.2). So a background
// is painted as a light tint of its colour (in a dark desktop theme a dark
// one), and a text colour that would still read poorly on its background is
// darkened, or lightened, just enough to reach a contrast ratio of 4.5,
// keeping its hue (blue stays blue, it does not fade to lavender). The
// Options item "Full-strength backgrounds" paints the exact colours instead.
// Colours here are 0xRRGGBB values, for a space taking RGB (LCOLF_RGB) or
// the COLOR presentation parameters.
#pragma once

#include "host/host.h"

// Set: every slot is painted in its exact colour. Kept in the profile beside
// the window's geometry, not in the settings record.
extern bool fullStrengthBackgrounds;

// The colour a background colour index is painted in.
LONG paintedBackground(LONG colourIndex);
// The colour a text colour index is drawn in on a background painted in
// background (a value paintedBackground gave, or any shade of one).
LONG paintedText(LONG colourIndex, LONG background);
// The contrast ratio of two colours as the web's accessibility guidelines
// define it, from 1 (the same luminance) to 21 (black on white).
double contrastRatio(LONG a, LONG b);
