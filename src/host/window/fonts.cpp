// Fonts. The public fonts are the fixed-pitch, non-symbol families of Qt's
// font database, each offered at a fixed set of nominal sizes, in the
// database's order; an entry's lMatch is its 1-based place in that list.
// They are listed and measured once, or read from the font cache.
// Logical fonts of a presentation space are Qt fonts by lcid; the metrics
// reported are Qt's, in whole pixels.
#include "host/window/layer.h"
#include "host/window/testseam.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstring>

namespace host {

namespace {

constexpr USHORT codePage = 850;
constexpr HDC displayDevice = 1;
constexpr LONG lastLcid = 254;

// Runs measure on a thread of its own, which ends before this returns. Qt
// keeps an engine for every font it resolves or measures (FreeType's face,
// sizes and glyphs, the font file mapped) for as long as the thread lives,
// and of the fonts listed the program draws in one.
template <typename Measure>
void measureApart(Measure measure)
{
    QThread* thread = QThread::create(measure);
    thread->start();
    thread->wait();
    delete thread;
}

int deviceResolution(bool vertical)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return qRound(vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX());
}

void copyName(char (&field)[FACESIZE], const QString& name)
{
    std::string bytes = toBytes(name);
    copyText(bytes, FACESIZE, field);
}

// The font's metrics but the screen's resolution, which its caller adds:
// the screen is the main thread's.
FONTMETRICS metricsOf(const QFont& font, LONG match, int points)
{
    QFontMetrics fm(font);
    FONTMETRICS m{};
    copyName(m.szFamilyname, font.family());
    copyName(m.szFacename, font.family());
    m.usCodePage = codePage;
    m.lEmHeight = QFontInfo(font).pixelSize();
    m.lXHeight = fm.xHeight();
    m.lMaxAscender = fm.ascent();
    m.lMaxDescender = fm.descent();
    m.lLowerCaseAscent = fm.ascent();
    m.lLowerCaseDescent = fm.descent();
    m.lMaxBaselineExt = fm.ascent() + fm.descent();
    m.lInternalLeading = std::max<LONG>(0, m.lMaxBaselineExt - m.lEmHeight);
    m.lExternalLeading = std::max(0, fm.leading());
    m.lAveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    m.lMaxCharInc = fm.maxWidth();
    m.lEmInc = m.lAveCharWidth;
    m.usWeightClass = font.bold() ? 7 : 5;
    m.usWidthClass = 5;
    m.sFirstChar = 32;
    m.sLastChar = 255;
    m.sDefaultChar = ' ';
    m.sBreakChar = ' ';
    m.sNominalPointSize = SHORT(points * 10);
    m.sMinimumPointSize = m.sNominalPointSize;
    m.sMaximumPointSize = m.sNominalPointSize;
    m.fsType = QFontInfo(font).fixedPitch() ? FM_TYPE_FIXED : 0;
    m.fsDefn = FM_DEFN_OUTLINE;
    m.lUnderscoreSize = fm.lineWidth();
    m.lUnderscorePosition = fm.underlinePos();
    m.lStrikeoutSize = fm.lineWidth();
    m.lStrikeoutPosition = fm.strikeOutPos();
    m.lMatch = match;
    return m;
}

void addResolution(FONTMETRICS* m)
{
    m->sXDeviceRes = SHORT(deviceResolution(false));
    m->sYDeviceRes = SHORT(deviceResolution(true));
}

std::pair<int, int> currentResolution()
{
    return {deviceResolution(false), deviceResolution(true)};
}

QFont fontOf(const PublicFont& entry)
{
    QFont font(entry.family, entry.points);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Both run on measureApart's thread.
void measurePublicFonts(std::vector<PublicFont>& fonts)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        fonts[i].metrics = metricsOf(fontOf(fonts[i]), LONG(i + 1), fonts[i].points);
}

void listPublicFonts(std::vector<PublicFont>& fonts)
{
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family) ||
            QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol))
            continue;
        // Font configuration aliases such as "Monospace" claim a fixed pitch
        // but may resolve to a proportional face: only families that resolve
        // to a fixed-pitch face of their own are listed.
        const QFontInfo resolved{QFont(family)};
        if (!resolved.fixedPitch() || resolved.family() != family)
            continue;
        for (int points : nominalSizes)
            fonts.push_back(PublicFont{family, points, FONTMETRICS{}});
    }
    measurePublicFonts(fonts);
}

// The public fonts with their metrics at the screen's resolution. Listed
// once, from the cache when it holds them; measured anew, keeping the list,
// when the resolution has changed since.
const std::vector<PublicFont>& publicFonts()
{
    State& s = state();
    const std::pair<int, int> resolution = currentResolution();
    if (s.publicFontsListed && s.fontsMeasuredAt == resolution)
        return s.publicFonts;
    if (!s.publicFontsListed) {
        s.publicFontsListed = true;
        const QByteArray key = fontSetupKey(resolution);
        if (!readFontCache(key, s.publicFonts)) {
            measureApart([&fonts = s.publicFonts] { listPublicFonts(fonts); });
            testseam::fontsMeasured();
            writeFontCache(key, s.publicFonts);
        }
    } else {
        measureApart([&fonts = s.publicFonts] { measurePublicFonts(fonts); });
        testseam::fontsMeasured();
    }
    s.fontsMeasuredAt = resolution;
    return s.publicFonts;
}

QFont publicFont(LONG match)
{
    return fontOf(publicFonts()[size_t(match - 1)]);
}

// The entry a font came from, 0 when it is not a public font.
LONG matchOf(const QFont& font)
{
    const std::vector<PublicFont>& fonts = publicFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].family == font.family() && fonts[i].points == font.pointSize())
            return LONG(i + 1);
    return 0;
}

QFont defaultFixedFont()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace

QFont selectedFont(const PresentationSpace* ps)
{
    auto it = ps->fonts.find(ps->charSet);
    return it == ps->fonts.end() ? defaultFixedFont() : it->second;
}

CellFont& selectedCells(PresentationSpace* ps)
{
    if (!ps->cells)
        ps->cells = &cellFont(selectedFont(ps));
    return *ps->cells;
}

QFont fontFromPresParam(const char* text, ULONG length)
{
    std::string param(text, strnlen(text, length));
    size_t dot = param.find('.');
    QFont font = QApplication::font();
    if (dot == std::string::npos)
        return font;
    int points = std::atoi(param.substr(0, dot).c_str());
    font.setFamily(fromBytes(param.c_str() + dot + 1));
    if (points > 0)
        font.setPointSize(points);
    return font;
}

} // namespace host

using namespace host;

LONG GpiCreateLogFont(HPS hps, const char* pName, LONG lLcid, const FATTRS* pfatAttrs)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps || !pfatAttrs || lLcid < 1 || lLcid > lastLcid)
        return LONG(fail(ps ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HPS));
    LONG match = pfatAttrs->lMatch;
    if (match < 1 || size_t(match) > publicFonts().size())
        return LONG(fail(PMERR_FONT_NOT_FOUND));
    QFont font = publicFont(match);
    font.setBold(pfatAttrs->fsSelection & FATTR_SEL_BOLD);
    font.setItalic(pfatAttrs->fsSelection & FATTR_SEL_ITALIC);
    font.setUnderline(pfatAttrs->fsSelection & FATTR_SEL_UNDERSCORE);
    ps->fonts[lLcid] = font;
    ps->cells = nullptr;
    return FONT_MATCH;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps || !ps->fonts.erase(lLcid))
        return BOOL(fail(ps ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HPS));
    if (ps->charSet == lLcid)
        ps->charSet = LCID_DEFAULT;
    ps->cells = nullptr;
    return TRUE;
}

BOOL GpiSetCharSet(HPS hps, LONG llcid)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps)
        return BOOL(fail(PMERR_INVALID_HPS));
    if (llcid != LCID_DEFAULT && !ps->fonts.count(llcid))
        return BOOL(fail(PMERR_FONT_NOT_FOUND));
    ps->charSet = llcid;
    ps->cells = nullptr;
    return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics)
{
    PresentationSpace* ps = findPS(hps);
    if (!ps || !pfmMetrics || lMetricsLength <= 0)
        return BOOL(fail(ps ? PMERR_INVALID_PARAMETER : PMERR_INVALID_HPS));
    QFont font = selectedFont(ps);
    FONTMETRICS m = metricsOf(font, matchOf(font), font.pointSize());
    addResolution(&m);
    // Rows of the font's height show every glyph whole on the window's screen.
    const Window* w = find(ps->hwnd);
    const qreal ratio = w && w->widget ? w->widget->devicePixelRatioF() : qApp->devicePixelRatio();
    m.lMaxDescender = rowDescent(cellFont(font), ratio);
    m.lLowerCaseDescent = m.lMaxDescender;
    m.lMaxBaselineExt = m.lMaxAscender + m.lMaxDescender;
    m.lInternalLeading = std::max<LONG>(0, m.lMaxBaselineExt - m.lEmHeight);
    std::memcpy(pfmMetrics, &m, std::min<size_t>(size_t(lMetricsLength), sizeof m));
    return TRUE;
}

LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, LONG* pcFonts, LONG lMetricsLength,
                   FONTMETRICS* afmMetrics)
{
    if (!findPS(hps) || !pcFonts || *pcFonts < 0)
        return LONG(fail(PMERR_INVALID_PARAMETER));
    const std::vector<PublicFont>& fonts = publicFonts();
    QString face = pszFacename ? fromBytes(pszFacename) : QString();
    std::vector<LONG> matches;
    for (size_t i = 0; i < fonts.size(); ++i)
        if (face.isEmpty() || fonts[i].family == face)
            matches.push_back(LONG(i + 1));
    LONG wanted = *pcFonts;
    if (wanted > 0 && (!afmMetrics || lMetricsLength <= 0))
        return LONG(fail(PMERR_INVALID_PARAMETER));
    LONG given = std::min<LONG>(wanted, LONG(matches.size()));
    // Records are lMetricsLength apart; a shorter length takes the leading bytes of each.
    size_t length = std::min<size_t>(size_t(std::max<LONG>(lMetricsLength, 0)), sizeof(FONTMETRICS));
    auto* out = reinterpret_cast<unsigned char*>(afmMetrics);
    for (LONG i = 0; i < given; ++i) {
        FONTMETRICS m = fonts[size_t(matches[size_t(i)] - 1)].metrics;
        addResolution(&m);
        testseam::fontListed(&m);
        std::memcpy(out + size_t(i) * size_t(lMetricsLength), &m, length);
    }
    *pcFonts = given;
    return LONG(matches.size()) - given;
}

HDC GpiQueryDevice(HPS hps)
{
    return findPS(hps) ? displayDevice : fail(PMERR_INVALID_HPS);
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, LONG* alArray)
{
    if (hdc != displayDevice || !alArray || lCount < 0)
        return BOOL(fail(PMERR_INVALID_PARAMETER));
    for (LONG i = 0; i < lCount; ++i) {
        LONG index = lStart + i;
        alArray[i] = index == CAPS_HORIZONTAL_FONT_RES ? deviceResolution(false)
                     : index == CAPS_VERTICAL_FONT_RES ? deviceResolution(true)
                                                       : 0;
    }
    return TRUE;
}
