// Colour slots: what the comparison writes into lineColour and
// lineBackground. The window maps each slot to a colour of the user's.
#pragma once

constexpr int slotMatched1 = 0; // matched blocks take slots 0..3
constexpr int slotUnmatched = 4;
constexpr int slotFileABackground = 5;
constexpr int slotFileBBackground = 6;
constexpr int slotMatchedBackground = 7;
constexpr int colourSlotCount = 8;
