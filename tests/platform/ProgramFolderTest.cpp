#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ProgramFolder.h"

TEST(ProgramFolderTest, IsTheExecutablesFolderWithoutTrailingSeparator)
{
    const String folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), u'/');
    EXPECT_NE(folder.back(), u'/');
    EXPECT_EQ(folder, Utf8ToString(std::filesystem::canonical(TESSALY_BINARY_DIR).string()));
}
