// The public font list and logical fonts: fixed-pitch families at the nominal
// sizes, each entry named by its lMatch; creating a font by lMatch, and what
// an unknown one reports. Listing the fonts keeps none of their files in
// memory.
#include "window_testing.h"

#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

constexpr SHORT nominalTenths[] = {100, 110, 120, 130, 140, 160, 180, 200, 240};

class FontTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ps = WinGetPS(client);
        ASSERT_NE(ps, HPS(0));
        LONG none = 0;
        count = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &none, 0, nullptr);
        ASSERT_GT(count, 0);
        fonts.resize(size_t(count));
        LONG wanted = count;
        ASSERT_EQ(GpiQueryFonts(ps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), fonts.data()), 0);
        ASSERT_EQ(wanted, count);
    }
    void TearDown() override
    {
        WinReleasePS(ps);
        WindowTest::TearDown();
    }

    HPS ps = 0;
    LONG count = 0;
    std::vector<FONTMETRICS> fonts;
};

TEST_F(FontTest, ListHoldsFixedFamiliesAtEveryNominalSizeInOrder)
{
    LONG resolution[2];
    ASSERT_TRUE(DevQueryCaps(GpiQueryDevice(ps), CAPS_HORIZONTAL_FONT_RES, 2, resolution));
    ASSERT_EQ(count % 9, 0);
    std::set<std::string> families;
    for (LONG i = 0; i < count; ++i) {
        const FONTMETRICS& m = fonts[size_t(i)];
        EXPECT_EQ(m.lMatch, i + 1);
        EXPECT_EQ(m.sNominalPointSize, nominalTenths[i % 9]);
        EXPECT_TRUE(m.fsType & FM_TYPE_FIXED) << m.szFacename;
        EXPECT_EQ(m.fsDefn, FM_DEFN_OUTLINE);
        EXPECT_EQ(m.sXDeviceRes, resolution[0]);
        EXPECT_EQ(m.sYDeviceRes, resolution[1]);
        EXPECT_NE(m.usCodePage, 65400);
        EXPECT_GT(m.lAveCharWidth, 0);
        EXPECT_EQ(m.lMaxBaselineExt, m.lMaxAscender + m.lMaxDescender);
        EXPECT_LT(std::strlen(m.szFacename), size_t(FACESIZE));
        if (i % 9 == 0) {
            families.insert(m.szFacename);
        } else {
            // The same family grows with its nominal size.
            EXPECT_STREQ(m.szFacename, fonts[size_t(i - 1)].szFacename);
            EXPECT_GE(m.lMaxBaselineExt, fonts[size_t(i - 1)].lMaxBaselineExt);
        }
    }
    EXPECT_EQ(families.size(), size_t(count / 9));
    EXPECT_TRUE(families.count("DejaVu Sans Mono"));
}

TEST_F(FontTest, PartialQueryReportsWhatIsLeft)
{
    std::vector<FONTMETRICS> some(3);
    LONG wanted = 3;
    EXPECT_EQ(GpiQueryFonts(ps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), some.data()), count - 3);
    EXPECT_EQ(wanted, std::min<LONG>(3, count));
    EXPECT_EQ(some[2].lMatch, 3);
}

TEST_F(FontTest, FontByMatchIsCreatedSelectedAndMeasured)
{
    const FONTMETRICS& chosen = fonts[4]; // the first family at 14 points
    FATTRS attrs{};
    attrs.usRecordLength = sizeof attrs;
    attrs.lMatch = chosen.lMatch;
    std::strcpy(attrs.szFacename, chosen.szFacename);
    attrs.fsFontUse = FATTR_FONTUSE_NOMIX;
    ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH);
    attrs.fsSelection = FATTR_SEL_ITALIC | FATTR_SEL_BOLD;
    ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 2, &attrs), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(ps, 1));
    FONTMETRICS m;
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof m, &m));
    EXPECT_EQ(m.lMatch, chosen.lMatch);
    EXPECT_EQ(m.sNominalPointSize, 140);
    EXPECT_EQ(m.lMaxBaselineExt, chosen.lMaxBaselineExt);
    EXPECT_EQ(m.lAveCharWidth, chosen.lAveCharWidth);
    ASSERT_TRUE(GpiSetCharSet(ps, 2));
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof m, &m));
    EXPECT_GT(m.usWeightClass, 5);
    ASSERT_TRUE(GpiSetCharSet(ps, LCID_DEFAULT));
}

TEST_F(FontTest, UnknownMatchFailsWithAnErrorAndSelectsNothing)
{
    WinGetLastError(1);
    for (LONG match : {LONG(0), LONG(-5), count + 1}) {
        FATTRS attrs{};
        attrs.usRecordLength = sizeof attrs;
        attrs.lMatch = match;
        EXPECT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), GPI_ERROR) << match;
        EXPECT_NE(WinGetLastError(1), 0u) << match;
    }
    EXPECT_FALSE(GpiSetCharSet(ps, 1));
    EXPECT_NE(WinGetLastError(1), 0u);
    EXPECT_EQ(WinGetLastError(1), 0u); // reading the error clears it
}

// The font files the process has mapped, by path.
std::set<std::string> mappedFontFiles()
{
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path == std::string::npos)
            continue;
        const std::string file = line.substr(path);
        for (const char* kind : {".ttf", ".otf", ".pfb", ".ttc"})
            if (file.size() > 4 && file.compare(file.size() - 4, 4, kind) == 0)
                files.insert(file);
    }
    return files;
}

class FontFilesTest : public WindowTest {};

TEST_F(FontFilesTest, ListingTheFontsLeavesNoneOfTheirFilesMapped)
{
    const std::set<std::string> before = mappedFontFiles();
    HPS ps = WinGetPS(client);
    LONG none = 0;
    const LONG count = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &none, 0, nullptr);
    ASSERT_GT(count, 9) << "the test needs two fixed-pitch families";
    std::vector<FONTMETRICS> fonts(static_cast<size_t>(count));
    LONG wanted = count;
    ASSERT_EQ(GpiQueryFonts(ps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), fonts.data()), 0);
    WinReleasePS(ps);
    for (const std::string& file : mappedFontFiles())
        EXPECT_TRUE(before.count(file)) << file << " stays mapped";
}

} // namespace
