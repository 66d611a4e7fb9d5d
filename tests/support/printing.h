// How gtest prints a case of a table in its listings and failure messages:
// by the case's name, not as a dump of its bytes. A test file that runs a
// table through TEST_P says `using support::PrintTo;` in the namespace of
// its case structures, where gtest's lookup of PrintTo finds it.
#pragma once

#include <ostream>

namespace support {

template <typename Case>
    requires requires(const Case& c, std::ostream& out) { out << c.name; }
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace support
