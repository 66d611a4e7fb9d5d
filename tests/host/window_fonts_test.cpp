// The public font list and logical fonts: fixed-pitch families at the nominal
// sizes, each entry named by its lMatch; creating a font by lMatch, and what
// an unknown one reports. Listing the fonts keeps none of their files in
// memory; the list is kept in the font cache and read from it while the
// fonts, their configuration and the locale are as they were, and only from
// a regular file.
#include "window_testing.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

constexpr SHORT nominalTenths[] = {100, 110, 120, 130, 140, 160, 180, 200, 240};

// Every public font's record, asked for as the program asks.
std::vector<FONTMETRICS> listedFonts(HWND window)
{
    HPS ps = WinGetPS(window);
    LONG none = 0;
    const LONG count = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &none, 0, nullptr);
    std::vector<FONTMETRICS> fonts(size_t(std::max<LONG>(count, 0)));
    LONG wanted = count;
    if (count > 0 && GpiQueryFonts(ps, QF_PUBLIC, nullptr, &wanted, sizeof(FONTMETRICS), fonts.data()) != 0)
        fonts.clear();
    WinReleasePS(ps);
    return fonts;
}

class FontTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ps = WinGetPS(client);
        ASSERT_NE(ps, HPS(0));
        fonts = listedFonts(client);
        count = LONG(fonts.size());
        ASSERT_GT(count, 0);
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

bool sameRecords(const std::vector<FONTMETRICS>& a, const std::vector<FONTMETRICS>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(FONTMETRICS)) == 0;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The fonts are listed anew, as at a start, with the font cache in an empty
// folder of the test's own.
class FontCacheTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (const char* before = std::getenv("XDG_CACHE_HOME"))
            previous = before;
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        hostTestForgetFonts();
    }
    void TearDown() override
    {
        if (previous.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", previous.c_str(), 1);
        hostTestForgetFonts();
        WindowTest::TearDown();
    }

    std::string cacheFile() const { return folder + "/duv/fonts"; }

    TempFolder scratch{"duv-font-cache"};
    const std::string folder = scratch.path();
    std::string previous;
};

TEST_F(FontCacheTest, ListingTheFontsLeavesNoneOfTheirFilesMapped)
{
    const std::set<std::string> before = mappedFontFiles();
    const LONG measures = hostTestFontMeasures();
    ASSERT_GT(listedFonts(client).size(), size_t(9)) << "the test needs two fixed-pitch families";
    ASSERT_EQ(hostTestFontMeasures(), measures + 1) << "the fonts were not measured";
    for (const std::string& file : mappedFontFiles())
        EXPECT_TRUE(before.count(file)) << file << " stays mapped";
}

TEST_F(FontCacheTest, FontsAreMeasuredOnceThenReadFromTheCache)
{
    const LONG measures = hostTestFontMeasures();
    const std::vector<FONTMETRICS> measured = listedFonts(client);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(hostTestFontMeasures(), measures + 1);
    EXPECT_TRUE(std::filesystem::exists(cacheFile()));

    hostTestForgetFonts();
    EXPECT_TRUE(sameRecords(listedFonts(client), measured));
    EXPECT_EQ(hostTestFontMeasures(), measures + 1) << "measured again with the cache written";
}

TEST_F(FontCacheTest, FontsAreListedWhereNoCacheCanBeWritten)
{
    // The cache folder's place is taken by a file.
    const std::string blocked = folder + "/file";
    writeBytes(blocked, "not a folder");
    setenv("XDG_CACHE_HOME", blocked.c_str(), 1);
    const LONG measures = hostTestFontMeasures();
    const std::vector<FONTMETRICS> measured = listedFonts(client);
    EXPECT_FALSE(measured.empty());
    hostTestForgetFonts();
    EXPECT_TRUE(sameRecords(listedFonts(client), measured));
    EXPECT_EQ(hostTestFontMeasures(), measures + 2);
}

TEST_F(FontCacheTest, AnUnusableCacheIsMeasuredAnewAndWrittenOver)
{
    const std::vector<FONTMETRICS> measured = listedFonts(client);
    ASSERT_FALSE(measured.empty());
    const std::string valid = fileBytes(cacheFile());
    // The first family's name first stands in the font setup the record was
    // measured in: another name there is another set of fonts.
    std::string otherFonts = valid;
    const size_t family = otherFonts.find(measured[0].szFamilyname);
    ASSERT_NE(family, std::string::npos);
    otherFonts[family] ^= 0x20;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a record", "fonts: none\n"},
        {"cut in half", valid.substr(0, valid.size() / 2)},
        {"a byte cut off", valid.substr(0, valid.size() - 1)},
        {"a byte added", valid + '\0'},
        {"measured with other fonts", otherFonts},
    };
    for (const auto& damaged : cases) {
        writeBytes(cacheFile(), damaged.bytes);
        hostTestForgetFonts();
        const LONG measures = hostTestFontMeasures();
        EXPECT_TRUE(sameRecords(listedFonts(client), measured)) << damaged.what;
        EXPECT_EQ(hostTestFontMeasures(), measures + 1) << damaged.what;
        EXPECT_EQ(fileBytes(cacheFile()), valid) << damaged.what << ": not written over";
    }
}

// A file's modification time moved a minute on.
void touch(const std::string& path)
{
    struct stat file;
    ASSERT_EQ(stat(path.c_str(), &file), 0) << path;
    timespec times[2] = {file.st_atim, file.st_mtim};
    times[1].tv_sec += 60;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The font setup changes under a written cache: a configuration file and a
// fixed-pitch font file of the test's own, each changed in turn.
TEST_F(FontCacheTest, AChangedFontOrConfigurationFileListsTheFontsAnew)
{
    const std::string configuration = folder + "/extra.conf";
    writeBytes(configuration, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    ASSERT_TRUE(
        FcConfigParseAndLoad(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(configuration.c_str()), FcTrue));
    const std::vector<FONTMETRICS> fonts = listedFonts(client);
    ASSERT_FALSE(fonts.empty());
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(fonts[0].szFamilyname));
    FcObjectSet* file = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* files = FcFontList(nullptr, wanted, file);
    FcChar8* path = nullptr;
    ASSERT_TRUE(files && files->nfont > 0 && FcPatternGetString(files->fonts[0], FC_FILE, 0, &path) == FcResultMatch);
    const std::string fontFile = folder + "/copy-" +
                                 std::filesystem::path(reinterpret_cast<char*>(path)).filename().string();
    std::filesystem::copy_file(reinterpret_cast<char*>(path), fontFile);
    FcFontSetDestroy(files);
    FcObjectSetDestroy(file);
    FcPatternDestroy(wanted);
    ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(fontFile.c_str())));

    hostTestForgetFonts();
    listedFonts(client); // measured under the setup with both files
    for (const std::string& changed : {configuration, fontFile}) {
        hostTestForgetFonts();
        const LONG measures = hostTestFontMeasures();
        listedFonts(client);
        EXPECT_EQ(hostTestFontMeasures(), measures) << "measured again with nothing changed";
        touch(changed);
        hostTestForgetFonts();
        EXPECT_TRUE(sameRecords(listedFonts(client), fonts)) << changed;
        EXPECT_EQ(hostTestFontMeasures(), measures + 1) << changed << " changed, the cache was used";
    }
}

// Family names may be translated, so a record made in another locale is not
// this one's.
TEST_F(FontCacheTest, AnotherLocaleListsTheFontsAnew)
{
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    const char* other = locale == "C" ? "C.UTF-8" : "C";
    listedFonts(client);
    ASSERT_NE(std::setlocale(LC_ALL, other), nullptr);
    hostTestForgetFonts();
    const LONG measures = hostTestFontMeasures();
    listedFonts(client);
    std::setlocale(LC_ALL, locale.c_str());
    EXPECT_EQ(hostTestFontMeasures(), measures + 1);
}

// Only a regular file is a font cache: a FIFO (or a link to one, or to a
// device) in its place would hold every start, so the fonts are measured
// and the thing is left as it is.
TEST_F(FontCacheTest, ACacheThatIsNoFileIsNeitherReadNorWritten)
{
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string cache = cacheFile();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string opened; // the FIFO a reader of the cache would wait on
        std::filesystem::file_type type;
    };
    std::vector<Case> cases = {
        {"a FIFO", [&] { mkfifo(cache.c_str(), 0600); }, cache, std::filesystem::file_type::fifo},
        {"a link to a FIFO", [&] { std::filesystem::create_symlink(fifo, cache); }, fifo,
         std::filesystem::file_type::symlink},
    };
    // The zero device's numbers under a name of the test's own, so that a
    // cache written over it by a fault cannot replace the system's /dev/zero.
    const std::string device = folder + "/zero";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0)
        cases.push_back({"a link to a device", [&] { std::filesystem::create_symlink(device, cache); }, fifo,
                         std::filesystem::file_type::symlink});
    const std::vector<FONTMETRICS> fonts = listedFonts(client);
    for (const auto& c : cases) {
        std::filesystem::remove(cache);
        c.make();
        hostTestForgetFonts();
        const LONG measures = hostTestFontMeasures();
        std::vector<FONTMETRICS> listed;
        EXPECT_TRUE(endsWithoutAWriter(c.opened, [&] { listed = listedFonts(client); }))
            << c.what << ": the start waited";
        EXPECT_TRUE(sameRecords(listed, fonts)) << c.what;
        EXPECT_EQ(hostTestFontMeasures(), measures + 1) << c.what;
        EXPECT_EQ(std::filesystem::symlink_status(cache).type(), c.type) << c.what << ": written over";
    }
}

} // namespace
