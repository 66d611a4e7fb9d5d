// The characters of a line as a changed-line comparison sees them: a valid
// UTF-8 sequence is one character, any other byte one of its own (the cells
// the window draws), up to the line's first CR or LF, with the blanks the
// blank options leave out dropped and A..Z folded to a..z unless case counts,
// as the hash does. So what the options ignore never shows as changed.
#pragma once

#include "engine/linenumber.h"
#include "engine/options.h"

#include <cstdint>
#include <vector>

struct ComparedCharacter {
    uint32_t key;    // what is compared: the code point, or 0x110000 + a lone byte
    uint32_t offset; // its first byte within the line
    uint32_t length; // its bytes
};

// Replaces characters with those of the length bytes at text under options.
void textCharacters(const char* text, uint32_t length, const JobOptions& options,
                    std::vector<ComparedCharacter>& characters);
// Replaces characters with those of line under options.
void comparedCharacters(LineNumber line, const JobOptions& options, std::vector<ComparedCharacter>& characters);
