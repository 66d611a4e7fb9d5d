// The client window's geometry: the text area at the left, the vertical
// scroll bar, the two overview bars with their position strips at the right,
// the horizontal scroll bar below the text area and the title strip above it.
// createViewer builds the three child windows, sizeViewer recomputes every
// coordinate and the font metrics after a size change; the other viewer units
// read the values from viewerLayout. Coordinates have their origin at the
// bottom-left corner; text rows are counted from 0 at the top.
#pragma once

#include "host/host.h"
#include "viewer/navigation.h"

#include <cstdint>

struct ViewerLayout {
    LONG scrollBarWidth;  // width of the vertical scroll bar; the unit of the right-hand zones
    LONG scrollBarHeight; // height of the horizontal scroll bar
    LONG titleHeight;     // height of the title strip
    LONG scrollRate;      // auto-scroll timer period in milliseconds
    LONG clientWidth;     // client size from the last WM_SIZE
    LONG clientHeight;
    LONG textAreaWidth;   // clientWidth - 7 * scrollBarWidth
    LONG barALeft;        // overview bar A, left edge included, right excluded
    LONG barARight;
    LONG barBLeft;        // overview bar B
    LONG barBRight;
    LONG textAreaTop;     // clientHeight - titleHeight, excluded
    LONG textTopY;        // topmost pixel row of the text area
    LONG charWidth;       // average (fixed) character width of the font
    LONG lineHeight;      // max baseline extent plus external leading
    LONG ascentOffset;    // max ascender - 1
    LONG visibleRows;     // whole text rows; 0 or negative in a tiny window
    LONG visibleColumns;  // whole character columns of the text area
};

extern ViewerLayout viewerLayout;
extern HWND verticalScrollBar, horizontalScrollBar, titleStrip, menuHandle;
// Gives the title strip the background the current view's lines are painted
// on; does nothing while it has that colour already, so that every paint
// may call it and a change of the desktop's theme reaches the strip too.
void colourTitleStrip();
extern HPOINTER arrowPointer, waitPointer;
// Titles of File A, File B and the Composite.
extern const char* viewTitles[viewCount];
extern char compositeTitle[20], compositeEditedTitle[20];

// WM_CREATE: child windows, pointers, titles, system values, font list.
void createViewer(HWND client);
// WM_SIZE: layout and metrics from the new size in mp2 (width low, height high).
void sizeViewer(HWND client, MPARAM mp2);
// Creates (CURSOR_FLASH) or moves (CURSOR_SETPOS) the text cursor to the
// mark column of the current view's cursor row.
void placeCursor(HWND client, ULONG flags);
// The arrow while results are shown, the wait pointer otherwise.
void setPointerByResults();
// Column of the mark in every row: 5 behind the line number, else 0. The
// text part starts two columns further, behind the separator.
int32_t markColumn();

// Logical font ids: the current font and its italic variant for marked lines.
constexpr LONG LCID_TEXT = 1, LCID_MARKED = 2;

// Child window ids.
constexpr ULONG ID_VERTICAL_SCROLLBAR = 1;
constexpr ULONG ID_HORIZONTAL_SCROLLBAR = 2;
constexpr ULONG ID_TITLE_STRIP = 3;
