// Line matching: pairs lines unique in both files, extends the pairs to equal
// neighbours and colours each matched block so that touching blocks differ.
// The orders of the four passes are binding.
#pragma once

void buildHashChains();
void pairUniqueLines();
void extendMatches();
void colourBlocks();
