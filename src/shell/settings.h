// The settings record: every user setting in one 116-byte record, which is
// also, byte for byte, the value stored in the user profile. The window
// reads it; a comparison gets its options as a copy handed over with each
// request (comparisonOptions).
#pragma once

#include "engine/colourslots.h"
#include "engine/options.h"

#include <bit>
#include <cstddef>
#include <cstdint>

struct Settings {
    int32_t colours[colourSlotCount]; // colour slots, each a host colour index
    uint16_t ignoreLeadingBlanks;  // 1 = leading blanks not compared
    uint16_t ignoreTrailingBlanks; // 1 = trailing blanks not compared
    uint16_t ignoreAllBlanks;      // 1 = no blank is compared
    uint16_t interleaveUnmatched;  // 1 = unmatched lines alternate in the composite
    int16_t fontPointSize;         // whole points of the saved font; 0 = none
    char fontFaceName[60];         // NUL-terminated face name of the saved font
    uint16_t fontSelection;        // fsSelection bits of the saved font
    uint16_t caseSensitive;        // 1 = case matters when lines are compared
    uint16_t alignment1;           // not read or written on its own
    int32_t tabWidth;              // blanks per TAB when lines are shown
    uint16_t showLineNumbers;      // 1 = line numbers before each line
    uint16_t alignment2;           // not read or written on its own
};

// The stored value is these bytes exactly, so the layout is fixed.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Settings) == 116);
static_assert(offsetof(Settings, colours) == 0);
static_assert(offsetof(Settings, ignoreLeadingBlanks) == 32);
static_assert(offsetof(Settings, ignoreTrailingBlanks) == 34);
static_assert(offsetof(Settings, ignoreAllBlanks) == 36);
static_assert(offsetof(Settings, interleaveUnmatched) == 38);
static_assert(offsetof(Settings, fontPointSize) == 40);
static_assert(offsetof(Settings, fontFaceName) == 42);
static_assert(offsetof(Settings, fontSelection) == 102);
static_assert(offsetof(Settings, caseSensitive) == 104);
static_assert(offsetof(Settings, alignment1) == 106);
static_assert(offsetof(Settings, tabWidth) == 108);
static_assert(offsetof(Settings, showLineNumbers) == 112);
static_assert(offsetof(Settings, alignment2) == 114);

constexpr uint32_t settingsSize = sizeof(Settings);

// Blue, dark pink, dark green, dark cyan, black, yellow, red, white.
constexpr int32_t defaultColours[colourSlotCount] = {1, 11, 12, 13, -1, 6, 2, -2};

// The comparison options start as the engine's defaults.
constexpr Settings defaultSettings = {
    {defaultColours[0], defaultColours[1], defaultColours[2], defaultColours[3],
     defaultColours[4], defaultColours[5], defaultColours[6], defaultColours[7]},
    defaultJobOptions.ignoreLeadingBlanks,
    defaultJobOptions.ignoreTrailingBlanks,
    defaultJobOptions.ignoreAllBlanks,
    defaultJobOptions.interleaveUnmatched,
    0,
    {},
    0,
    defaultJobOptions.caseSensitive,
    0,
    4,
    0,
    0};

// The live record; starts as defaultSettings. The UI thread's alone.
extern Settings settings;

// The comparison options of the live record, as a request hands them over.
JobOptions comparisonOptions();
