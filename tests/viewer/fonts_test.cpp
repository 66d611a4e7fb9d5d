// Building the font list on the layer's font model: which public fonts are
// usable (with records changed as another display would report them), the
// list's order and the fonts its entries create, the choice of the current
// font (the saved face and size, else the smallest, the host's first on
// ties), a saved name without its terminator, and a font heap that cannot be
// had.
#include "viewer/viewerfixture.h"

#include "engine/linetable.h"
#include "host/base/syscalls.h"
#include "host/window/testing/hosttest.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

class FontListTest : public ViewerTest {
protected:
    // The public fonts in the host's order. The layer offers fixed-pitch,
    // non-symbol fonts made for the display alone, so every one is usable.
    std::vector<FONTMETRICS> usableFonts()
    {
        HPS ps = WinGetPS(client);
        LONG count = 0;
        count = GpiQueryFonts(ps, QF_PUBLIC, nullptr, &count, 0, nullptr);
        std::vector<FONTMETRICS> all(size_t(count > 0 ? count : 0));
        GpiQueryFonts(ps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), all.data());
        WinReleasePS(ps);
        return all;
    }
    static std::vector<FontEntry*> entries(FontEntry* head)
    {
        std::vector<FontEntry*> list;
        for (FontEntry* e = head; e; e = e->next)
            list.push_back(e);
        return list;
    }
};

// Each entry, in the reverse of the host's order, creates the font it names
// when given to GpiCreateLogFont: its face and size, with the height and
// width the entry gives the viewer, and bold once its selection says so.
TEST_F(FontListTest, EveryEntryCreatesTheFontItNamesInReverseOrder)
{
    const std::vector<FONTMETRICS> usable = usableFonts();
    ASSERT_FALSE(usable.empty()) << "the layer offers no fixed-pitch font";
    const std::vector<FontEntry*> list = entries(buildFontList(client));
    ASSERT_EQ(list.size(), usable.size());
    HPS ps = WinGetPS(client);
    for (size_t k = 0; k < list.size(); ++k) {
        const FONTMETRICS& host = usable[usable.size() - 1 - k];
        FATTRS& attrs = list[k]->attrs;
        for (bool bold : {false, true}) {
            attrs.fsSelection = bold ? FATTR_SEL_BOLD : 0;
            ASSERT_EQ(GpiCreateLogFont(ps, nullptr, 1, &attrs), FONT_MATCH) << k;
            ASSERT_TRUE(GpiSetCharSet(ps, 1));
            FONTMETRICS made;
            ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof made, &made));
            EXPECT_EQ(made.lMatch, host.lMatch) << k;
            EXPECT_STREQ(made.szFacename, attrs.szFacename) << k;
            EXPECT_EQ(made.sNominalPointSize, list[k]->pointSize * 10) << k;
            EXPECT_EQ(made.usWeightClass > 5, bold) << k;
            if (!bold) { // a bold face may measure otherwise
                EXPECT_EQ(made.lMaxBaselineExt, attrs.lMaxBaselineExt) << k;
                EXPECT_EQ(made.lAveCharWidth, attrs.lAveCharWidth) << k;
            }
            GpiSetCharSet(ps, LCID_DEFAULT);
            GpiDeleteSetId(ps, 1);
        }
        attrs.fsSelection = 0;
    }
    WinReleasePS(ps);
}

TEST_F(FontListTest, WithoutASavedFontTheHostsFirstSmallestWins)
{
    const std::vector<FONTMETRICS> usable = usableFonts();
    ASSERT_FALSE(usable.empty());
    size_t first = 0;
    for (size_t k = 1; k < usable.size(); ++k)
        if (usable[k].sNominalPointSize / 10 < usable[first].sNominalPointSize / 10)
            first = k;
    buildFontList(client);
    ASSERT_NE(currentFont, nullptr);
    EXPECT_EQ(currentFont->attrs.lMatch, usable[first].lMatch);
}

TEST_F(FontListTest, SavedFaceAndSizeWinWithTheSavedSelection)
{
    const std::vector<FONTMETRICS> usable = usableFonts();
    ASSERT_FALSE(usable.empty());
    // The largest font, so that only the saved-font rule can choose it.
    const FONTMETRICS* wanted = &usable.front();
    for (const FONTMETRICS& m : usable)
        if (m.sNominalPointSize > wanted->sNominalPointSize)
            wanted = &m;
    std::strncpy(settings.fontFaceName, wanted->szFacename, sizeof settings.fontFaceName);
    settings.fontPointSize = SHORT(wanted->sNominalPointSize / 10);
    settings.fontSelection = FATTR_SEL_BOLD;
    buildFontList(client);
    ASSERT_NE(currentFont, nullptr);
    EXPECT_STREQ(currentFont->attrs.szFacename, wanted->szFacename);
    EXPECT_EQ(currentFont->pointSize, settings.fontPointSize);
    EXPECT_EQ(currentFont->attrs.fsSelection, FATTR_SEL_BOLD);
}

TEST_F(FontListTest, SavedNameWithoutTerminatorMatchesNothing)
{
    const std::vector<FONTMETRICS> usable = usableFonts();
    ASSERT_FALSE(usable.empty());
    // A face name that fills the whole field, starting like a real one.
    std::memset(settings.fontFaceName, 'M', sizeof settings.fontFaceName);
    std::memcpy(settings.fontFaceName, usable.front().szFacename, std::strlen(usable.front().szFacename));
    settings.fontPointSize = SHORT(usable.front().sNominalPointSize / 10);
    settings.fontSelection = FATTR_SEL_BOLD;
    buildFontList(client);
    ASSERT_NE(currentFont, nullptr);
    EXPECT_EQ(currentFont->attrs.fsSelection, 0);
}

// One public font's record as another display might report it, and whether
// a font so made is usable: fixed-pitch, not a symbol font and made for the
// display's resolution.
struct FontChange {
    const char* what;
    void (*change)(FONTMETRICS* m);
    bool listed;
};

const FontChange fontChanges[] = {
    {"as reported", [](FONTMETRICS*) {}, true},
    {"proportional", [](FONTMETRICS* m) { m->fsType &= USHORT(~FM_TYPE_FIXED); }, false},
    {"a symbol font", [](FONTMETRICS* m) { m->usCodePage = 65400; }, false},
    {"of another code page", [](FONTMETRICS* m) { m->usCodePage = 437; }, true},
    {"for another horizontal resolution", [](FONTMETRICS* m) { m->sXDeviceRes = SHORT(m->sXDeviceRes + 24); }, false},
    {"for another vertical resolution", [](FONTMETRICS* m) { m->sYDeviceRes = SHORT(m->sYDeviceRes + 24); }, false},
};

LONG changedMatch;
void (*changeToMake)(FONTMETRICS*);

void changeOneFont(FONTMETRICS* m)
{
    if (m->lMatch == changedMatch)
        changeToMake(m);
}

TEST_F(FontListTest, AnUnusableFontIsLeftOutAndEveryOtherListed)
{
    const std::vector<FONTMETRICS> reported = usableFonts();
    ASSERT_GE(reported.size(), 3u);
    // One from the middle of the host's order, neither end of the list.
    changedMatch = reported[reported.size() / 2].lMatch;
    for (const FontChange& c : fontChanges) {
        changeToMake = c.change;
        hostTestOnFontListed(changeOneFont);
        const std::vector<FontEntry*> list = entries(buildFontList(client));
        hostTestOnFontListed(nullptr);
        std::vector<LONG> listed;
        for (const FontEntry* e : list)
            listed.push_back(e->attrs.lMatch);
        const bool changedListed = std::find(listed.begin(), listed.end(), changedMatch) != listed.end();
        EXPECT_EQ(changedListed, c.listed) << "a font " << c.what;
        EXPECT_EQ(list.size(), reported.size() - (c.listed ? 0 : 1)) << "a font " << c.what;
    }
}

// Lets the first reservation through and refuses the next: the font heap.
int reservations = 0;
void* refuseSecondReservation(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
{
    if (++reservations == 2) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return mmap(addr, length, prot, flags, fd, offset);
}

TEST_F(FontListTest, NoFontHeapMeansNoListAndNoMessage)
{
    reservations = 0;
    ASSERT_TRUE(hostSetSyscall("mmap", &refuseSecondReservation));
    messageBuffer[0] = 0;
    FontEntry* head = buildFontList(client);
    hostResetSyscalls();
    EXPECT_EQ(reservations, 2);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(currentFont, nullptr);
    EXPECT_STREQ(messageBuffer, "");
}

} // namespace
