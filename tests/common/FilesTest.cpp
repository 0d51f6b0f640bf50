#include <gtest/gtest.h>

#include "common/Environment.h"
#include "common/Files.h"
#include "common/TempFolder.h"

TEST(FilesTest, TheCorpusIsLookedForWhereTheVariableSaysAndItsAbsenceIsNamed)
{
    const TTempFolder folder;
    {
        const TEnvironment corpus("TESSALY_CORPUS", folder.Path().string());
        EXPECT_EQ(CorpusFolder(), folder.Path());
        EXPECT_EQ(MissingCorpus(), std::nullopt);
    }
    const TEnvironment corpus("TESSALY_CORPUS", (folder / "nowhere").string());
    EXPECT_EQ(MissingCorpus(), "the picture corpus is missing: looked in " + (folder / "nowhere").string()
            + " (set TESSALY_CORPUS to its folder)");
    {
        const TEnvironment ci("CI", "true");
        EXPECT_TRUE(RunningInCi());
    }
    const TEnvironment ci("CI", "false");
    EXPECT_FALSE(RunningInCi());
}

TEST(FilesTest, ATemporaryFolderIsRemovedWithWhatItHolds)
{
    std::filesystem::path kept;
    {
        const TTempFolder folder;
        kept = folder.Path();
        EXPECT_EQ(ReadBytes(folder.Write("a.bin", std::string("A\0B", 3))), std::string("A\0B", 3));
        std::filesystem::create_directories(folder / "inner" / "deeper");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
