// The user profile and the clipboard: values kept per application and key in
// an INI file under XDG_CONFIG_HOME, read back whole or cut to the buffer,
// absent or damaged values; clipboard text in and out.
#include "window_testing.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using ProfileTest = WindowTest;

std::string profileFile()
{
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/duv/duv.ini";
}

TEST_F(ProfileTest, ValueRoundTripsInTheConfigurationFolder)
{
    unsigned char record[116];
    for (size_t i = 0; i < sizeof record; ++i)
        record[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", record, sizeof record));
    EXPECT_TRUE(std::ifstream(profileFile()).good());
    unsigned char back[116] = {};
    ULONG length = sizeof back;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", back, &length));
    EXPECT_EQ(length, sizeof record);
    EXPECT_EQ(std::memcmp(back, record, sizeof record), 0);
}

TEST_F(ProfileTest, ShortAndLongValuesAreCopiedOnlyAsFarAsTheBufferAllows)
{
    const char value[] = "0123456789";
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Short", value, 10));
    char buffer[16];
    std::memset(buffer, 'Z', sizeof buffer);
    ULONG length = 4;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Short", buffer, &length));
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, 5), "0123Z");
    // A stored value shorter than the buffer leaves the rest alone.
    std::memset(buffer, 'Z', sizeof buffer);
    length = sizeof buffer;
    ASSERT_TRUE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Short", buffer, &length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(buffer[10], 'Z');
}

TEST_F(ProfileTest, AbsentValueIsReportedAndCopiesNothing)
{
    char buffer[4] = {'a', 'b', 'c', 'd'};
    ULONG length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Missing", buffer, &length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 'a');
    // Deleting a key makes it absent again.
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Gone", "x", 1));
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Gone", nullptr, 0));
    length = sizeof buffer;
    EXPECT_FALSE(PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Gone", buffer, &length));
}

TEST_F(ProfileTest, DamagedFileNeverOverrunsTheBuffer)
{
    ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", "x", 1));
    {
        std::ofstream damaged(profileFile(), std::ios::trunc);
        damaged << "[DUV]\nOptions=@ByteArray(" << std::string(5000, 'Q') << "\n\x01\x02garbage=\n[[[\n";
    }
    // The call is told of 116 bytes; the 8 behind them must stay as they are.
    constexpr ULONG told = 116;
    char area[told + 8];
    std::memset(area, 'G', sizeof area);
    ULONG length = told;
    PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", area, &length);
    EXPECT_LE(length, told);
    EXPECT_EQ(std::string(area + told, 8), std::string(8, 'G'));
}

TEST_F(ProfileTest, ClipboardTextGoesOutAndComesBackWhileOpen)
{
    ASSERT_TRUE(WinOpenClipbrd(1));
    const char text[] = "first line\nsecond line\n";
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, sizeof text, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE), 0u);
    std::memcpy(block, text, sizeof text);
    ASSERT_TRUE(WinEmptyClipbrd(1));
    ASSERT_TRUE(WinSetClipbrdData(1, reinterpret_cast<uintptr_t>(block), CF_TEXT, CFI_POINTER));
    uintptr_t data = WinQueryClipbrdData(1, CF_TEXT);
    ASSERT_NE(data, 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(data), text);
    ASSERT_TRUE(WinEmptyClipbrd(1));
    EXPECT_EQ(WinQueryClipbrdData(1, CF_TEXT), 0u);
    ASSERT_TRUE(WinCloseClipbrd(1));
    EXPECT_EQ(WinQueryClipbrdData(1, CF_TEXT), 0u); // closed
}

} // namespace
