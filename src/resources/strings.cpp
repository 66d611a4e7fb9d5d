// The string table: what each colour slot is used for (16 to 23), the names
// of the sixteen colours a slot can take (32 to 47; 32 + k names colour
// index k, with White standing for index -2 and Black for -1), and the two
// titles of the Composite view (48, 49).
#include "resources/resources.h"
#include "resources/tables.h"

const StringResource stringTable[stringCount] = {
    {16, "matched foreground #1"},
    {17, "matched foreground #2"},
    {18, "matched foreground #3"},
    {19, "matched foreground #4"},
    {20, "unmatched foreground"},
    {21, "file A background"},
    {22, "file B background"},
    {23, "matched background"},
    {32, "White"},
    {33, "Blue"},
    {34, "Red"},
    {35, "Pink"},
    {36, "Green"},
    {37, "Cyan"},
    {38, "Yellow"},
    {39, "Black"},
    {40, "Dark Grey"},
    {41, "Dark Blue"},
    {42, "Dark Red"},
    {43, "Dark Pink"},
    {44, "Dark Green"},
    {45, "Dark Cyan"},
    {46, "Brown"},
    {47, "Pale Grey"},
    {STR_COMPOSITE, "Composite"},
    {STR_COMPOSITE_EDITED, "Composite (EDITED)"},
};
