/*
 * Tests the stream classes in a temporary folder. It covers TFileStream's error messages and
 * exception types, reading, seeking and emptying on create, and TMemoryStream's growth, gap
 * filling and saving. It also covers TPointerStream's read-only view of bytes held elsewhere.
 * MessageOf returns a caught Exception's message, or a marker when nothing is thrown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempFolder.h"
#include "platform/Exception.h"
#include "platform/FileStream.h"
#include "platform/MemoryStream.h"
#include "platform/PointerStream.h"

namespace {

namespace fs = std::filesystem;

class StreamTest : public testing::Test {
protected:
    String PathOf(const std::string& AName) const { return Utf8ToString((FFolder / AName).string()); }

    TTempFolder FFolder;
};

String MessageOf(const std::function<void()>& AAction)
{
    try {
        AAction();
    } catch (const Exception& error) {
        return error.Message();
    }
    return u"(no error)";
}

} // namespace

TEST_F(StreamTest, FileLayerErrorsNameTheFullPathAndTheReason)
{
    // The working folder changes so a relative name can be opened. The message must still show the
    // full path, and the folder is restored before checking.
    const fs::path before = fs::current_path();
    fs::current_path(FFolder);
    const String missing = PathOf("missing.png");
    const String relativeMessage = MessageOf([] { TFileStream(u"missing.png", TFileMode::fmOpenRead); });
    fs::current_path(before);
    EXPECT_EQ(relativeMessage, u"Cannot open file \"" + missing + u"\". No such file or directory");

    EXPECT_EQ(MessageOf([&] { TFileStream(PathOf("no/such/folder/temp.png"), TFileMode::fmCreate); }),
        u"Cannot create file \"" + PathOf("no/such/folder/temp.png") + u"\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { TFileStream(Utf8ToString(FFolder.Path().string()), TFileMode::fmOpenRead); }),
        u"Cannot open file \"" + Utf8ToString(FFolder.Path().string()) + u"\". Is a directory");

    // Without owner_write on the folder, creating a file inside fails with EACCES.
    if (::geteuid() != 0) { // root may write anywhere
        fs::permissions(FFolder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(MessageOf([&] { TFileStream(PathOf("temp.png"), TFileMode::fmCreate); }),
            u"Cannot create file \"" + PathOf("temp.png") + u"\". Permission denied");
    }
}

TEST_F(StreamTest, OpenErrorsAreFileOpenAndCreateErrors)
{
    EXPECT_THROW(TFileStream(PathOf("missing"), TFileMode::fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(PathOf("a/b"), TFileMode::fmCreate), EFCreateError);
}

TEST_F(StreamTest, FileStreamReadsSeeksAndReplacesContent)
{
    std::ofstream(FFolder / "data.bin") << "old content that is long";
    {
        // fmCreate on an existing file empties it: the size is 0 at once, though the file held a
        // longer text.
        TFileStream file(PathOf("data.bin"), TFileMode::fmCreate);
        EXPECT_EQ(file.Size(), 0);
        file.WriteBuffer("abcdef", 6);
    }
    TFileStream file(PathOf("data.bin"), TFileMode::fmOpenRead);
    EXPECT_EQ(file.Size(), 6);
    file.SetPosition(4);
    char buffer[8] = {};
    // Read returns how many bytes it got: from position 4 of 6 only 2 remain, and at the end it
    // returns 0 without throwing.
    EXPECT_EQ(file.Read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.Position(), 6);
    EXPECT_EQ(file.Read(buffer, 8), 0);
    file.SetPosition(0);
    // ReadBuffer demands the full count, so 7 bytes from a 6-byte file throw EReadError.
    EXPECT_THROW(file.ReadBuffer(buffer, 7), EReadError);
}

TEST_F(StreamTest, MemoryStreamGrowsFillsGapsAndSavesWhole)
{
    TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    // Writing at 5 in a 3-byte stream fills bytes 3 and 4 with zeros, giving size 6.
    stream.SetPosition(5);
    stream.WriteBuffer("z", 1);
    EXPECT_EQ(stream.Size(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 6), std::string("abc\0\0z", 6));

    stream.SetPosition(10);
    char buffer[4];
    EXPECT_EQ(stream.Read(buffer, 4), 0); // beyond the end
    // From 10, -11 would land at -1, before the start, so Seek throws.
    EXPECT_THROW(stream.Seek(-11, TSeekOrigin::soCurrent), EStreamError);

    stream.SetPosition(2);
    // All 6 bytes are saved whatever the position, and the position stays at 2.
    stream.SaveToFile(PathOf("saved.bin"));
    EXPECT_EQ(fs::file_size(FFolder / "saved.bin"), 6u);
    EXPECT_EQ(stream.Position(), 2);

    // Shrinking below the position pulls the position back to the new size, 1.
    stream.SetSize(1);
    EXPECT_EQ(stream.Position(), 1);
    stream.SetSize(3); // grows with zeros, not with what stood there before
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 3), std::string("a\0\0", 3));
}

// Bytes held elsewhere are read and seen in place, never copied or written.
TEST_F(StreamTest, PointerStreamReadsBytesInPlaceAndRefusesWrites)
{
    const std::string bytes = "abcdef";
    TPointerStream stream(bytes.data(), int64_t(bytes.size()));
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    int64_t count = 0;
    // ReadView points into the original bytes at the position and puts the remaining count, 6 - 4
    // = 2, into its argument. It does not move the position, since the next Read still gets 2.
    EXPECT_EQ(stream.ReadView(count), reinterpret_cast<const unsigned char*>(bytes.data()) + 4);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(stream.Read(buffer, 4), 2);
    EXPECT_EQ(stream.Seek(-1, TSeekOrigin::soEnd), 5);
    stream.SetPosition(10);
    EXPECT_EQ(stream.Read(buffer, 4), 0); // beyond the end
    // Past the end the view points at the end of the bytes, not at 10, with a count of 0.
    EXPECT_EQ(stream.ReadView(count), reinterpret_cast<const unsigned char*>(bytes.data()) + 6);
    EXPECT_EQ(count, 0);
    EXPECT_THROW(stream.Seek(-11, TSeekOrigin::soCurrent), EStreamError);
    EXPECT_THROW(stream.WriteBuffer("z", 1), EWriteError);
    EXPECT_THROW(stream.SetSize(2), EStreamError);
    EXPECT_EQ(bytes, "abcdef");
    EXPECT_EQ(stream.Size(), 6);
}
