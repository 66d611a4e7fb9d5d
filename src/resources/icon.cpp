// The program's icon (resource 1): 32 x 32 pixels of two overview bars whose
// coloured blocks are joined across the gap, as the main window draws them.
// A picture rather than an image file: the window layer reads it without
// an image decoder.
#include "resources/tables.h"

#include <iterator>

namespace {

constexpr const char* rows[] = {
    "################################",
    "#..............................#",
    "#..............................#",
    "#....bbbbbb..........gggggg....#",
    "#....bbbbbb..........gggggg....#",
    "#....bbbbbb..........gggggg....#",
    "#....bbbbbbb.........gggggg....#",
    "#....bbbbbb.b.......ggggggg....#",
    "#....bbbbbb..b.....g.gggggg....#",
    "#....bbbbbb...b......gggggg....#",
    "#....pppppp....b..g..gggggg....#",
    "#....pppppp.....b....gggggg....#",
    "#....pppppp......g.............#",
    "#....ppppppp......b..bbbbbb....#",
    "#....pppppp.p...g..b.bbbbbb....#",
    "#....pppppp..p.g.....bbbbbb....#",
    "#....pppppp...p.....bbbbbbb....#",
    "#....pppppp...gp.....bbbbbb....#",
    "#....gggggg..........bbbbbb....#",
    "#....gggggg..g..p....bbbbbb....#",
    "#....gggggg......p.............#",
    "#....gggggg.g.....p..pppppp....#",
    "#....gggggg........p.pppppp....#",
    "#....ggggggg.........pppppp....#",
    "#....gggggg.........ppppppp....#",
    "#....gggggg..........pppppp....#",
    "#....gggggg..........pppppp....#",
    "#....gggggg..........pppppp....#",
    "#....gggggg..........pppppp....#",
    "#..............................#",
    "#..............................#",
    "################################",
};
constexpr char keys[] = "#.bgp";
constexpr ULONG colours[] = {0x606060, 0xFFFFFF, 0x0000FF, 0x008000, 0xAA00AA};
static_assert(std::size(colours) == std::size(keys) - 1);

} // namespace

const IconResource programIcon = {32, 32, rows, keys, colours};
