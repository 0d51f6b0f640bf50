/*
 * Tests TFileReplacement, which writes new bytes for a target and puts them in place on Commit.
 * The fixture folder holds temp.png with old content. Replace makes one write and commit with a
 * given TFileCalls table and returns the caught message. Each case swaps one system call for a
 * failing one. It then checks the message, that the old content survived, and that the folder
 * holds a single entry, so no temporary file is left.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "common/Files.h"
#include "common/TempFolder.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public testing::Test {
protected:
    void SetUp() override { FFolder.Write("temp.png", "old content"); }

    String Target() const { return Utf8ToString((FFolder / "temp.png").string()); }
    std::string Content() const { return ReadBytes(FFolder / "temp.png"); }
    size_t Entries() const
    {
        // Counts every entry in the folder; 1 means only temp.png, so a leftover temporary file
        // would show as 2.
        return static_cast<size_t>(std::distance(fs::directory_iterator(FFolder.Path()), fs::directory_iterator()));
    }

    // Writes the text through a replacement made with ACalls; the error's message, or empty.
    String Replace(const std::string& AText, const TFileCalls& ACalls)
    {
        try {
            TFileReplacement file(Target(), ACalls);
            file.WriteBuffer(AText.data(), static_cast<int64_t>(AText.size()));
            file.Commit();
        } catch (const Exception& error) {
            return error.Message();
        }
        return String();
    }

    TTempFolder FFolder;
};

// The system's calls, but for one that fails with the given reason.
template <int Errno>
ssize_t FailingWrite(int, const void*, size_t)
{
    errno = Errno;
    return -1;
}
// Closes the real handle before reporting failure, so the descriptor is still released.
template <int Errno>
int FailingClose(int AHandle)
{
    ::close(AHandle);
    errno = Errno;
    return -1;
}
template <int Errno>
int NotWritable(const char*)
{
    errno = Errno;
    return -1;
}
template <int Errno>
int FailingRename(const char*, const char*)
{
    errno = Errno;
    return -1;
}

} // namespace

TEST_F(FileReplacementTest, NewContentReplacesTheFileWholeAndLeavesNothingElse)
{
    EXPECT_EQ(Replace("new content", SystemFileCalls()), u"");
    EXPECT_EQ(Content(), "new content");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(FileReplacementTest, AFailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporaryOne)
{
    const TFileCalls& system = SystemFileCalls();
    // Each copy differs from the system table in one member only, so each case fails at exactly
    // one step.
    TFileCalls protectedFile = system, failingWrite = system, failingClose = system, failingRename = system;
    protectedFile.Writable = NotWritable<EACCES>;
    failingWrite.Write = FailingWrite<ENOSPC>;
    failingClose.Close = FailingClose<EIO>;
    failingRename.Rename = FailingRename<EACCES>;
    // The messages show the split: a refused writability check or rename reads as a create error,
    // and a failed write or close reads as a write error. Each names the target path and the
    // errno's text.
    const struct {
        const char* Name;
        const TFileCalls& Calls;
        String Message;
    } cases[] = {
        {"a protected file", protectedFile, Format(u"Cannot create file \"%s\". %s", {Target(), SystemErrorText(EACCES)})},
        {"write", failingWrite, Format(u"Cannot write file \"%s\". %s", {Target(), SystemErrorText(ENOSPC)})},
        {"close", failingClose, Format(u"Cannot write file \"%s\". %s", {Target(), SystemErrorText(EIO)})},
        {"rename", failingRename, Format(u"Cannot create file \"%s\". %s", {Target(), SystemErrorText(EACCES)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Replace(std::string(100000, 'x'), c.Calls), c.Message);
        EXPECT_EQ(Content(), "old content");
        EXPECT_EQ(Entries(), 1u);
    }
}
