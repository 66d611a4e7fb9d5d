// The straightforward composite construction, kept to check the indexed one
// against: each division rescans its whole file A range for the longest run
// and recurses on both sides of it.
#pragma once

#include <cstdint>

void oracleComposite(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi, int32_t prev, int32_t next);
