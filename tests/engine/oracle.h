// Plain constructions, kept to check the engine's fast ones against.
//
// The matching: every line's hashed bytes as the rules state them, byte by
// byte, lines equal exactly when those bytes are; then Heckel's pairing,
// extension and colouring with plain containers.
//
// The composite: each division rescans its whole file A range for the
// longest run and recurses on both sides of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a line that its comparison looks at, under the options of the
// last job (jobOptions), like everything here.
std::string oracleHashedBytes(const std::string& line);
// Partners and colours of lines 1..totalLines for the lines in lineText.
struct OracleMatch {
    std::vector<int32_t> links;
    std::vector<uint16_t> colours;
};
OracleMatch oracleMatch();

void oracleComposite(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi, int32_t prev, int32_t next);
