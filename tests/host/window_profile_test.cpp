// The user profile and the clipboard: values kept per application and key in
// an INI file under XDG_CONFIG_HOME, read back whole or cut to the buffer,
// absent or damaged values, a FIFO in the file's place, the file written
// only for a change; clipboard text in and out.
#include "window_testing.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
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

std::string fileText()
{
    std::ifstream in(profileFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file is written only when a value changes: the program writes its
// settings on every exit, and each write of the file waits for the disk.
// A comment, which a rewrite drops, tells whether the file was written.
TEST_F(ProfileTest, OnlyAChangedValueRewritesTheFile)
{
    const std::string comment = "; left alone\n";
    const struct {
        const char* what;
        const char* app;
        const char* key;     // null: the whole application goes
        const char* value;   // null: the key goes
        ULONG length;
        bool rewritten;
    } cases[] = {
        {"the same bytes", "DUV", "Options", "abc", 3, false},
        {"other bytes", "DUV", "Options", "abd", 3, true},
        {"fewer bytes", "DUV", "Options", "ab", 2, true},
        {"more bytes", "DUV", "Options", "abcd", 4, true},
        {"bytes over a text of the same letters", "DUV", "Text", "abc", 3, true},
        {"a new key", "DUV", "New", "abc", 3, true},
        {"an absent key removed", "DUV", "Missing", nullptr, 0, false},
        {"a key removed", "DUV", "Options", nullptr, 0, true},
        {"an absent application removed", "Other", nullptr, nullptr, 0, false},
        {"an application removed", "DUV", nullptr, nullptr, 0, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", "abc", 3));
        {
            std::ofstream text(profileFile(), std::ios::trunc);
            text << comment << "[DUV]\nOptions=@ByteArray(abc)\nText=abc\n";
        }
        EXPECT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, c.app, c.key, c.value, c.length)) << c.what;
        EXPECT_EQ(fileText().starts_with(comment), !c.rewritten) << c.what << ":\n" << fileText();
        char back[8] = {};
        ULONG length = sizeof back;
        const bool present = PrfQueryProfileData(HINI_USERPROFILE, c.app, c.key ? c.key : "Options", back, &length);
        EXPECT_EQ(present, c.value != nullptr) << c.what;
        if (c.value) {
            EXPECT_EQ(std::string(back, length), std::string(c.value, c.length)) << c.what;
        }
    }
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

// Something that is no regular file in the profile's place reads as no
// profile and is never written: opening a FIFO would wait for a writer, at
// every start, before any window shows.
TEST_F(ProfileTest, AFifoInPlaceOfTheProfileIsNeitherReadNorWritten)
{
    std::filesystem::remove(profileFile());
    std::filesystem::create_directories(std::filesystem::path(profileFile()).parent_path());
    ASSERT_EQ(mkfifo(profileFile().c_str(), 0600), 0);
    char buffer[8] = {'a'};
    ULONG length = sizeof buffer;
    BOOL read = TRUE;
    EXPECT_TRUE(endsWithoutAWriter(profileFile(), [&] {
        read = PrfQueryProfileData(HINI_USERPROFILE, "DUV", "Options", buffer, &length);
    })) << "reading waited for a writer";
    EXPECT_FALSE(read);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(buffer[0], 'a');
    BOOL written = TRUE;
    EXPECT_TRUE(endsWithoutAWriter(profileFile(), [&] {
        written = PrfWriteProfileData(HINI_USERPROFILE, "DUV", "Options", "x", 1);
    })) << "writing waited for a writer";
    EXPECT_FALSE(written);
    EXPECT_EQ(std::filesystem::status(profileFile()).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove(profileFile());
}

} // namespace
