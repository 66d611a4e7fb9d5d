// Text as cells. The program counts one cell per byte and places every
// character itself, so a string is drawn as one glyph run at the cells'
// positions: no shaping, no Qt string. Each font the program draws with is
// looked up once (its metrics and the glyph of every lone byte) and kept for
// the life of the process; the program uses a handful of fonts. A character
// whose glyph the font's own face lacks is drawn by Qt's text path, which
// falls back to another face, as a single character in its cell.
#include "host/window/layer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QVarLengthArray>

namespace host {

namespace {

// Longer strings than a display line still draw; they only leave the stack.
constexpr int cellsOnStack = 512;

std::vector<std::unique_ptr<CellFont>>& cellFonts()
{
    return state().cellFonts;
}

std::unique_ptr<CellFont> measure(const QFont& font)
{
    auto cells = std::make_unique<CellFont>();
    cells->font = font;
    cells->raw = QRawFont::fromFont(font);
    QFontMetrics metrics(font);
    cells->cellWidth = metrics.horizontalAdvance(QLatin1Char('x'));
    cells->ascent = metrics.ascent();
    cells->height = metrics.height();
    cells->maxWidth = metrics.maxWidth();
    QString lone(256, QLatin1Char(' '));
    for (int byte = 0; byte < 256; ++byte) {
        const auto single = static_cast<unsigned char>(byte);
        char16_t character;
        cellCharacter(&single, 1, &character);
        lone[byte] = QChar(character);
    }
    if (cells->raw.isValid()) {
        const QList<quint32> glyphs = cells->raw.glyphIndexesForString(lone);
        for (int byte = 0; byte < 256 && byte < glyphs.size(); ++byte)
            cells->byteGlyph[byte] = glyphs[byte];
    }
    return cells;
}

quint32 glyphOf(const CellFont& font, char16_t character)
{
    if (!font.raw.isValid())
        return 0;
    const QChar single(character);
    quint32 glyph = 0;
    int count = 1;
    return font.raw.glyphIndexesForChars(&single, 1, &glyph, &count) ? glyph : 0;
}

} // namespace

const CellFont& cellFont(const QFont& font)
{
    for (const auto& cells : cellFonts())
        if (cells->font == font)
            return *cells;
    cellFonts().push_back(measure(font));
    return *cellFonts().back();
}

void drawCells(QPainter& painter, const CellFont& font, const char* bytes, int length, int x, int baseline,
               const LONG* increments)
{
    QVarLengthArray<quint32, cellsOnStack> glyphs;
    QVarLengthArray<QPointF, cellsOnStack> positions;
    auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(font.raw);
        run.setRawData(glyphs.constData(), positions.constData(), int(glyphs.size()));
        run.setUnderline(font.font.underline());
        run.setStrikeOut(font.font.strikeOut());
        painter.drawGlyphRun(QPointF(0, 0), run);
        glyphs.clear();
        positions.clear();
    };
    auto* text = reinterpret_cast<const unsigned char*>(bytes);
    int position = x;
    for (int i = 0; i < length;) {
        char16_t character;
        const int taken = cellCharacter(text + i, length - i, &character);
        if (character != u' ') {
            const quint32 glyph = taken == 1 ? font.byteGlyph[text[i]] : glyphOf(font, character);
            if (glyph != 0) {
                glyphs.append(glyph);
                positions.append(QPointF(position, baseline));
            } else {
                // Drawn in order, so that overlapping edges blend as before.
                flush();
                painter.setFont(font.font);
                painter.drawText(QPoint(position, baseline), QString(QChar(character)));
            }
        }
        // The bytes after a sequence's first keep their cells, blank.
        for (int k = 0; k < taken; ++k)
            position += increments ? increments[i + k] : font.cellWidth;
        i += taken;
    }
    flush();
}

} // namespace host
