// The settings record in the user profile: the round trip, a first run, a
// short, a long and a damaged stored value, option fields holding foreign
// values, the font fields taken from the current font when the record is
// written, and the full-strength backgrounds option kept beside the record.
#include "apptest.h"

#include "shell/profile.h"
#include "shell/settings.h"
#include "viewer/fontlist.h"
#include "viewer/tints.h"

#include <cstring>
#include <vector>

namespace {

class ProfileTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        settings = defaultSettings;
        currentFont = nullptr;
    }
    void TearDown() override
    {
        currentFont = nullptr;
        settings = defaultSettings;
        fullStrengthBackgrounds = false;
        AppTest::TearDown();
    }

    static void store(const void* bytes, ULONG size)
    {
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", bytes, size));
    }
    static std::vector<unsigned char> stored()
    {
        std::vector<unsigned char> bytes(512);
        ULONG size = ULONG(bytes.size());
        if (!PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", bytes.data(), &size))
            size = 0;
        bytes.resize(size);
        return bytes;
    }
    static FontEntry font(const char* face, SHORT points, USHORT selection)
    {
        FontEntry entry = {};
        std::strncpy(entry.attrs.szFacename, face, FACESIZE - 1);
        entry.attrs.fsSelection = selection;
        entry.pointSize = points;
        return entry;
    }
};

TEST_F(ProfileTest, FirstRunKeepsTheDefaults)
{
    readSettings();
    EXPECT_EQ(std::memcmp(&settings, &defaultSettings, settingsSize), 0);
}

TEST_F(ProfileTest, RecordAndCurrentFontSurviveARoundTrip)
{
    settings.colours[0] = 4;
    settings.colours[7] = 15;
    settings.ignoreLeadingBlanks = 1;
    settings.caseSensitive = 0;
    settings.tabWidth = 9;
    settings.showLineNumbers = 1;
    FontEntry entry = font("DejaVu Sans Mono", 14, FATTR_SEL_BOLD);
    currentFont = &entry;
    writeSettings();
    ASSERT_EQ(stored().size(), settingsSize);

    const Settings written = settings;
    settings = defaultSettings;
    readSettings();
    EXPECT_EQ(std::memcmp(&settings, &written, settingsSize), 0);
    EXPECT_STREQ(settings.fontFaceName, "DejaVu Sans Mono");
    EXPECT_EQ(settings.fontPointSize, 14);
    EXPECT_EQ(settings.fontSelection, FATTR_SEL_BOLD);
    EXPECT_EQ(settings.showLineNumbers, 1);
}

TEST_F(ProfileTest, WithoutCurrentFontTheFontFieldsGoBackAsRead)
{
    settings.fontPointSize = 11;
    std::strcpy(settings.fontFaceName, "Saved Face");
    settings.fontSelection = FATTR_SEL_ITALIC;
    writeSettings();
    const std::vector<unsigned char> bytes = stored();
    ASSERT_EQ(bytes.size(), settingsSize);
    EXPECT_EQ(std::memcmp(bytes.data(), &settings, settingsSize), 0);
}

TEST_F(ProfileTest, AShorterFaceNameKeepsTheOldTrailingBytes)
{
    std::strcpy(settings.fontFaceName, "Very Long Face");
    FontEntry entry = font("Ab", 10, 0);
    currentFont = &entry;
    writeSettings();
    const std::vector<unsigned char> bytes = stored();
    ASSERT_EQ(bytes.size(), settingsSize);
    const char expected[] = "Ab\0y Long Face";
    EXPECT_EQ(std::memcmp(bytes.data() + 42, expected, sizeof expected), 0);
}

TEST_F(ProfileTest, AShortValueReplacesOnlyItsLeadingBytes)
{
    // Colours and the four option fields at offsets 32 to 38.
    Settings shortValue = defaultSettings;
    for (int32_t& colour : shortValue.colours)
        colour = 14;
    shortValue.ignoreLeadingBlanks = 1;
    shortValue.ignoreTrailingBlanks = 1;
    shortValue.ignoreAllBlanks = 0;
    shortValue.interleaveUnmatched = 1;
    store(&shortValue, 40);
    settings.tabWidth = 7; // not in the stored value: must stay
    readSettings();
    EXPECT_EQ(std::memcmp(&settings, &shortValue, 40), 0);
    EXPECT_EQ(settings.tabWidth, 7);
    EXPECT_EQ(settings.caseSensitive, 1);
    EXPECT_EQ(settings.fontPointSize, 0);
}

TEST_F(ProfileTest, ALongValueFillsTheRecordAndNoMore)
{
    std::vector<unsigned char> longValue(200, 0);
    Settings inside = defaultSettings;
    inside.tabWidth = 12;
    std::memcpy(longValue.data(), &inside, settingsSize);
    std::memset(longValue.data() + settingsSize, 0x5A, longValue.size() - settingsSize);
    store(longValue.data(), ULONG(longValue.size()));
    readSettings();
    EXPECT_EQ(std::memcmp(&settings, &inside, settingsSize), 0);
}

TEST_F(ProfileTest, DamagedValuesAreReadSafely)
{
    Settings damaged = defaultSettings;
    damaged.colours[0] = 99;   // out of range: drawn as the neutral colour
    damaged.colours[5] = -50;
    damaged.tabWidth = 100000; // used unchanged until the Tab dialog
    damaged.fontPointSize = 12;
    std::memset(damaged.fontFaceName, 'X', sizeof damaged.fontFaceName); // no NUL at all
    store(&damaged, settingsSize);
    readSettings();
    EXPECT_EQ(settings.colours[0], 99);
    EXPECT_EQ(settings.colours[5], -50);
    EXPECT_EQ(settings.tabWidth, 100000);
    // A face name without its NUL counts as no saved font.
    EXPECT_EQ(settings.fontFaceName[0], '\0');
    EXPECT_NE(std::memchr(settings.fontFaceName, '\0', FACESIZE), nullptr);
}

// Another program, or a damaged profile, may leave any number in an option
// field: every one that is not 0 reads as on, as the check mark shows it.
TEST_F(ProfileTest, EveryOptionThatIsNotZeroReadsAsOn)
{
    const struct {
        const char* name;
        uint16_t Settings::*field;
    } options[] = {
        {"ignoreLeadingBlanks", &Settings::ignoreLeadingBlanks},
        {"ignoreTrailingBlanks", &Settings::ignoreTrailingBlanks},
        {"ignoreAllBlanks", &Settings::ignoreAllBlanks},
        {"interleaveUnmatched", &Settings::interleaveUnmatched},
        {"caseSensitive", &Settings::caseSensitive},
        {"showLineNumbers", &Settings::showLineNumbers},
    };
    for (const auto& option : options) {
        for (uint16_t value : {0, 1, 2, 255, 256, 0x8000, 0xFFFF}) {
            Settings foreign = defaultSettings;
            foreign.*option.field = value;
            store(&foreign, settingsSize);
            settings = defaultSettings;
            readSettings();
            EXPECT_EQ(settings.*option.field, value != 0 ? 1 : 0) << option.name << " stored as " << value;
        }
    }
}

// Off by default; kept as one byte under a key of its own, so that the
// record keeps its 116 bytes, and read back whatever was read before.
TEST_F(ProfileTest, FullStrengthBackgroundsIsKeptBesideTheRecord)
{
    fullStrengthBackgrounds = true;
    readSettings();
    EXPECT_FALSE(fullStrengthBackgrounds);
    fullStrengthBackgrounds = true;
    writeSettings();
    EXPECT_EQ(stored().size(), settingsSize);
    unsigned char value[4] = {};
    ULONG size = sizeof value;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "FullStrengthBackgrounds", value, &size));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(value[0], 1);
    fullStrengthBackgrounds = false;
    readSettings();
    EXPECT_TRUE(fullStrengthBackgrounds);
    const unsigned char off = 0;
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "FullStrengthBackgrounds", &off, 1));
    readSettings();
    EXPECT_FALSE(fullStrengthBackgrounds);
}

} // namespace
