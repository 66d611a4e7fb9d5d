// Text as cells. The program places every character itself: a display cell
// is a character, two cells for an East Asian wide one, none for a mark that
// joins the character before it. A string is therefore drawn as glyph runs
// at the cells' positions, not laid out as Qt text. Each font the program
// draws with is looked up once (its metrics and the glyph of every lone
// byte) and kept for the life of the process; the program uses a handful of
// fonts. A character the font's own face lacks, and a character with marks
// joined to it, is shaped once by Qt's text layout, which falls back to
// other faces; its glyphs are kept and centred in the character's cells.
// The viewer's rows repeat a hundred glyphs in a few colour pairs on
// backgrounds of one colour; blending a glyph costs several times copying
// its cell, so a glyph drawn twice so gets a tile: its cell as Qt drew it.
#include "host/window/layer.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Longer strings than a display line still draw; they only leave the stack.
constexpr int cellsOnStack = 512;
// The program's separator byte, drawn as the box-drawing vertical line it
// stands for in the host's code page rather than as a Latin-1 superscript.
constexpr unsigned char separatorByte = 0xB3;
constexpr char32_t separatorGlyph = U'\u2502';

std::vector<std::unique_ptr<CellFont>>& cellFonts()
{
    return state().cellFonts;
}

// The character a lone byte shows in its cell.
char32_t byteCharacter(unsigned char byte)
{
    if (byte == separatorByte)
        return separatorGlyph;
    char32_t character;
    readCharacter(&byte, 1, &character);
    return character;
}

std::unique_ptr<CellFont> measure(const QFont& font)
{
    auto cells = std::make_unique<CellFont>();
    cells->font = font;
    cells->faces.push_back(QRawFont::fromFont(font));
    QFontMetrics metrics(font);
    cells->cellWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    cells->ascent = metrics.ascent();
    cells->height = metrics.height();
    cells->exactDescent = QFontMetricsF(font).descent();
    cells->maxWidth = metrics.maxWidth();
    QString lone;
    for (int byte = 0; byte < 256; ++byte)
        lone.append(QChar(char16_t(byteCharacter(static_cast<unsigned char>(byte)))));
    const QRawFont& own = cells->faces.front();
    if (own.isValid()) {
        const QList<quint32> glyphs = own.glyphIndexesForString(lone);
        for (int byte = 0; byte < 256 && byte < glyphs.size(); ++byte)
            cells->byteGlyph[byte] = glyphs[byte];
    }
    return cells;
}

int faceIndex(CellFont& font, const QRawFont& face)
{
    for (size_t i = 0; i < font.faces.size(); ++i)
        if (font.faces[i] == face)
            return int(i);
    font.faces.push_back(face);
    return int(font.faces.size() - 1);
}

// The glyphs of one character and its marks, shaped by Qt with its font
// fallback, placed relative to the left edge of its cells on the baseline.
const std::vector<CellGlyph>& shaped(CellFont& font, const QString& cluster, int cells)
{
    auto found = font.clusters.find(cluster);
    if (found != font.clusters.end())
        return found->second;
    std::vector<CellGlyph> glyphs;
    QTextLayout layout(cluster, font.font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
        // A face of other proportions sits in the middle of its cells.
        const qreal shift = cells > 0 ? (cells * font.cellWidth - line.naturalTextWidth()) / 2 : 0;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const int face = faceIndex(font, run.rawFont());
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k)
                glyphs.push_back(CellGlyph{face, indexes[k],
                                           QPointF(positions[k].x() + shift, positions[k].y() - line.ascent())});
        }
    }
    return font.clusters.emplace(cluster, std::move(glyphs)).first->second;
}

// Tiles are few (the glyphs of the text on screen in its few colour pairs,
// some 500 bytes each at a ratio of 1); past this many they are made afresh.
constexpr size_t mostTiles = 1024;

// Draws each glyph as Qt draws it in a cell over the background, in the
// middle of a scratch image three cells wide and three high, and keeps its
// column (the cell, and the rows above and below it that it inks: a box
// drawing line reaches past its cell to join the next row's) when nothing
// of the glyph lies beside it.
void makeTiles(CellFont& font, const CellTileKey& colours, const QColor& background,
               const QVarLengthArray<quint32, 16>& glyphs)
{
    if (font.tiles.size() > mostTiles) {
        font.tiles.clear();
        return;
    }
    const int ratio = colours.ratio;
    const int cell = font.cellWidth * ratio, height = font.height * ratio;
    QImage scratch(3 * cell, 3 * height, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    const QRect middle(cell, 1, cell, 3 * height - 2);
    QPainter painter(&scratch);
    painter.setPen(QColor::fromRgb(colours.pen));
    for (quint32 glyph : glyphs) {
        scratch.fill(background);
        const QPointF at(font.cellWidth, font.height + font.ascent);
        QGlyphRun run;
        run.setRawFont(font.faces.front());
        run.setRawData(&glyph, &at, 1);
        painter.drawGlyphRun(QPointF(0, 0), run);
        // The tile spans the cell's rows and any inked rows above or below them.
        bool fits = true;
        int top = height, bottom = 2 * height - 1;
        for (int y = 0; y < scratch.height() && fits; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < scratch.width() && fits; ++x) {
                if (row[x] == background.rgb())
                    continue;
                fits = middle.contains(x, y);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        CellTileKey key = colours;
        key.glyph = glyph;
        CellTile& tile = font.tiles[key];
        tile.made = true;
        tile.fits = fits;
        tile.above = height - top;
        if (fits) {
            tile.pixels = scratch.copy(QRect(cell, top, cell, bottom - top + 1));
            tile.first = reinterpret_cast<const QRgb*>(tile.pixels.constBits());
            tile.stride = tile.pixels.bytesPerLine() / qsizetype(sizeof(QRgb));
            tile.rows = tile.pixels.height();
        }
    }
}

// The pixels tiles are copied into: taken once per string, as a row of
// text copies hundreds of tiles and bits() checks for a shared copy each time.
struct TileTarget {
    QRgb* first;
    qsizetype stride; // pixels from one row to the next
    int ratio;
    int cell;                      // a tile's width in device pixels
    int left, top, right, bottom; // the clip in device pixels, edges included

    TileTarget(QImage& image, const QRect& layerClip, int cellWidth)
        : first(reinterpret_cast<QRgb*>(image.bits())), stride(image.bytesPerLine() / qsizetype(sizeof(QRgb))),
          ratio(int(image.devicePixelRatio())), cell(cellWidth * ratio), left(layerClip.left() * ratio),
          top(layerClip.top() * ratio), right((layerClip.right() + 1) * ratio - 1),
          bottom((layerClip.bottom() + 1) * ratio - 1)
    {
    }
};

// Copies a tile to the cell whose top-left corner is x, top (the layer's pixels), within the target's clip.
void copyTile(const TileTarget& target, const CellTile& tile, int x, int top)
{
    const int cellLeft = x * target.ratio, cellTop = top * target.ratio - tile.above;
    const int fromX = std::max(cellLeft, target.left), toX = std::min(cellLeft + target.cell - 1, target.right);
    const int fromY = std::max(cellTop, target.top), toY = std::min(cellTop + tile.rows - 1, target.bottom);
    if (fromX > toX || fromY > toY)
        return;
    // A few pixels a row: a plain loop, not a call of memcpy.
    QRgb* to = target.first + fromY * target.stride + fromX;
    const QRgb* from = tile.first + (fromY - cellTop) * tile.stride + (fromX - cellLeft);
    const int width = toX - fromX + 1;
    for (int y = fromY; y <= toY; ++y, to += target.stride, from += tile.stride)
        for (int k = 0; k < width; ++k)
            to[k] = from[k];
}

// Fills what of the string's unfilled rectangle its tiles, one a cell at
// the glyphs' positions (in order, a cell apart or more) with their top row
// at top, will not cover: the columns between them and beyond. Tiles cover
// their cells' rows, so a rectangle taller than those is filled whole.
void fillBesideTiles(const CellFont& font, const QVarLengthArray<QPointF, cellsOnStack>& positions, int top,
                     const CellClip& clip)
{
    const QRect& unfilled = clip.unfilled;
    const QRect rows = QRect(unfilled.left(), top, unfilled.width(), font.height) & clip.area;
    if (rows.top() > unfilled.top() || rows.bottom() < unfilled.bottom()) {
        clip.fill(unfilled);
        return;
    }
    int from = unfilled.left(); // the first column not yet filled nor covered
    auto coverUpTo = [&](int left, int right) {
        left = std::max(left, clip.area.left());
        right = std::min(right, clip.area.right());
        if (left > right)
            return;
        if (left > from)
            clip.fill(QRect(QPoint(from, unfilled.top()), QPoint(left - 1, unfilled.bottom())));
        from = std::max(from, right + 1);
    };
    for (const QPointF& at : positions)
        coverUpTo(int(at.x()), int(at.x()) + font.cellWidth - 1);
    if (from <= unfilled.right())
        clip.fill(QRect(QPoint(from, unfilled.top()), unfilled.bottomRight()));
}

} // namespace

CellFont& cellFont(const QFont& font)
{
    for (const auto& cells : cellFonts())
        if (cells->font == font)
            return *cells;
    cellFonts().push_back(measure(font));
    return *cellFonts().back();
}

int rowDescent(const CellFont& font, qreal ratio)
{
    // At a whole ratio the glyphs fall on the rounded metrics as they do at
    // 1. At a fractional one a glyph may ink as far down as the exact
    // descent reaches in device rows, and the baseline may round to the
    // device row below the one the row's edges round to: one row more.
    const int descent = font.height - font.ascent;
    if (ratio == std::floor(ratio))
        return descent;
    const qreal deviceRows = std::ceil(font.exactDescent * ratio) + 1;
    return std::max(descent, int(std::ceil(deviceRows / ratio)));
}

void drawCells(QPainter& painter, CellFont& font, const char* bytes, int length, int x, int baseline,
               const LONG* increments, const CellClip& clip)
{
    struct Placed {
        int face;
        quint32 glyph;
        QPointF at;
    };
    QVarLengthArray<quint32, cellsOnStack> glyphs; // of the font's own face, the usual case
    QVarLengthArray<QPointF, cellsOnStack> positions;
    QVarLengthArray<Placed, 16> others;
    // Tiles serve an opaque string in cells of whole device pixels, when every
    // glyph that shows has one that fits: a glyph that reaches into the next
    // cell is drawn by Qt with all the others, so that overlapping ink blends
    // as it would.
    auto* image = dynamic_cast<QImage*>(painter.device());
    const qreal ratio = image ? image->devicePixelRatio() : 1.0;
    const bool tiled = clip.background && !increments && ratio == int(ratio) && !font.font.underline() &&
                       !font.font.strikeOut();
    const CellTileKey blank{0, painter.pen().color().rgb(), tiled ? clip.background->rgb() : 0, int(ratio)};
    QVarLengthArray<const CellTile*, cellsOnStack> tiles;
    CellTile* tileOfByte[256] = {}; // looked up once per string
    QVarLengthArray<quint32, 16> unmade; // glyphs drawn twice now, to have tiles made
    bool allTiled = tiled;
    // At a fractional ratio the separator glyph's ends fall between device
    // rows, and row after row its line shows gaps; it is drawn as a rule over
    // the row's whole height instead, as the rows' backgrounds are filled.
    const bool ruled = ratio != std::floor(ratio) && font.byteGlyph[separatorByte] != 0;
    QVarLengthArray<int, 4> rules;
    auto* text = reinterpret_cast<const unsigned char*>(bytes);
    int position = x;
    for (int i = 0; i < length;) {
        // A glyph may reach beyond its cells, but never by more than the widest
        // glyph; without increments nothing further along comes back into view.
        if (!increments && position - font.maxWidth >= clip.area.right() + 1)
            break;
        char32_t character;
        const int taken = readCharacter(text + i, length - i, &character);
        const int cells = taken == 1 ? 1 : cellsOf(character);
        // Marks that follow join this character's cells; a mark is never a lone byte.
        int end = i + taken;
        while (end < length && text[end] >= 0x80) {
            char32_t mark;
            const int markTaken = readCharacter(text + end, length - end, &mark);
            if (markTaken == 1 || cellsOf(mark) != 0)
                break;
            end += markTaken;
        }
        int advance = cells * font.cellWidth;
        if (increments) {
            advance = 0;
            for (int k = i; k < end; ++k)
                advance += increments[k];
        }
        if (position + advance + font.maxWidth <= clip.area.left() ||
            position - font.maxWidth >= clip.area.right() + 1) {
            position += advance;
            i = end;
            continue;
        }
        const quint32 byteGlyph = taken == 1 ? font.byteGlyph[text[i]] : 0;
        if (end == i + 1 && byteGlyph != 0) {
            if (ruled && text[i] == separatorByte) {
                rules.append(position);
            } else if (character != U' ') {
                glyphs.append(byteGlyph);
                positions.append(QPointF(position, baseline));
                if (tiled) {
                    CellTile*& tile = tileOfByte[text[i]];
                    if (!tile) {
                        CellTileKey key = blank;
                        key.glyph = byteGlyph;
                        auto [found, first] = font.tiles.try_emplace(key);
                        if (!first && !found->second.made)
                            unmade.append(byteGlyph);
                        tile = &found->second;
                    }
                    allTiled &= tile->made && tile->fits;
                    tiles.append(tile);
                }
            }
        } else {
            allTiled = false;
            QString cluster = taken == 1 ? QString(QChar(char16_t(byteCharacter(text[i]))))
                                         : fromBytes(bytes + i, taken);
            cluster += fromBytes(bytes + i + taken, end - i - taken);
            for (const CellGlyph& g : shaped(font, cluster, cells)) {
                const QPointF at(position + g.offset.x(), baseline + g.offset.y());
                if (g.face == 0) {
                    glyphs.append(g.glyph);
                    positions.append(at);
                } else {
                    others.append(Placed{g.face, g.glyph, at});
                }
            }
        }
        position += advance;
        i = end;
    }
    if (allTiled) {
        if (!clip.unfilled.isEmpty())
            fillBesideTiles(font, positions, baseline - font.ascent, clip);
        const TileTarget target(*image, clip.area, font.cellWidth);
        for (qsizetype k = 0; k < tiles.size(); ++k)
            copyTile(target, *tiles[k], int(positions[k].x()), baseline - font.ascent);
        return;
    }
    if (!clip.unfilled.isEmpty())
        clip.fill(clip.unfilled);
    auto draw = [&](const QRawFont& face, const quint32* indexes, const QPointF* at, int count) {
        QGlyphRun run;
        run.setRawFont(face);
        run.setRawData(indexes, at, count);
        run.setUnderline(font.font.underline());
        run.setStrikeOut(font.font.strikeOut());
        painter.drawGlyphRun(QPointF(0, 0), run);
    };
    if (!glyphs.isEmpty())
        draw(font.faces.front(), glyphs.constData(), positions.constData(), int(glyphs.size()));
    // Glyphs of fallback faces, one run per face.
    for (size_t face = 1; face < font.faces.size() && !others.isEmpty(); ++face) {
        glyphs.clear();
        positions.clear();
        for (const Placed& p : others)
            if (p.face == int(face)) {
                glyphs.append(p.glyph);
                positions.append(p.at);
            }
        if (!glyphs.isEmpty())
            draw(font.faces[face], glyphs.constData(), positions.constData(), int(glyphs.size()));
    }
    if (!rules.isEmpty()) {
        const QRectF ink = font.faces.front().boundingRect(font.byteGlyph[separatorByte]);
        const qreal width = std::max(ink.width(), 1 / ratio);
        const int top = baseline - font.ascent, height = font.ascent + rowDescent(font, ratio);
        for (int at : rules)
            painter.fillRect(QRectF(at + ink.left(), top, width, height), painter.pen().color());
    }
    if (!unmade.isEmpty())
        makeTiles(font, blank, *clip.background, unmade);
}

} // namespace host
