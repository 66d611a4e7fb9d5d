// Line matching: pairs lines unique in both files, extends the pairs to equal
// neighbours and colours each matched block so that touching blocks differ.
// The orders of the four passes are binding.
#pragma once

void buildHashChains();
void pairUniqueLines();
void extendMatches();
void colourBlocks();
// The result of the four phases for two files of the same text (totalLines
// = 2 nA): line a pairs with nA + a, all in one block of colour slot 0.
void matchSameLines();
