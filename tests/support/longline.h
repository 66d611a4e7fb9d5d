// A line of some 20,000 characters that holds word among its first ones,
// for the tests that mark changed characters far beyond what a row shows.
#pragma once

#include <string>

namespace support {

inline std::string longLine(const char* word)
{
    std::string line = "the first words then " + std::string(word) + " and ";
    for (int i = 0; line.size() < 20000; ++i)
        line += "w" + std::to_string(i) + " ";
    return line;
}

} // namespace support
