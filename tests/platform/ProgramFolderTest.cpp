/*
 * Tests how the program picks its folder. ProgramFolder is the executable's own folder, and
 * UserDataFolder builds a tessaly folder from XDG_DATA_HOME and HOME. ProgramFolderFor keeps the
 * executable folder when it is writable, and otherwise falls back to the data folder, making it. A
 * replaced TFileCalls forces the writability check to say no without touching permissions.
 * TEnvironment sets or unsets one variable for a scope.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Environment.h"
#include "common/TempFolder.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

int NotWritable(const char*)
{
    errno = EROFS;
    return -1;
}

// Only Writable is replaced, so every folder reads as unwritable with EROFS while folders are
// still made on the real file system.
TFileCalls ReadOnlyFolders()
{
    TFileCalls calls = SystemFileCalls();
    calls.Writable = NotWritable;
    return calls;
}

// Masks out the special bits, so comparisons see only the nine rwx bits.
fs::perms Permissions(const fs::path& AFolder) { return fs::status(AFolder).permissions() & fs::perms::all; }

} // namespace

TEST(ProgramFolderTest, IsTheExecutablesFolderWithoutTrailingSeparator)
{
    const String folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), u'/');
    EXPECT_NE(folder.back(), u'/');
    // canonical resolves links and relative parts, so the comparison holds however the build
    // folder is reached.
    EXPECT_EQ(folder, Utf8ToString(std::filesystem::canonical(TESSALY_BINARY_DIR).string()));
}

TEST(ProgramFolderTest, TheUserDataFolderFollowsTheXdgRules)
{
    // The rules: an absolute XDG_DATA_HOME wins, with a trailing slash dropped. A relative or
    // empty one falls back to HOME/.local/share. A relative or missing HOME gives an empty result.
    const struct {
        const char* XdgDataHome;
        const char* Home;
        std::string Expected;
    } cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/tessaly"},
        {"/srv/data/", "/home/ann", "/srv/data/tessaly"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/tessaly"},
        {"", "/home/ann", "/home/ann/.local/share/tessaly"},
        {nullptr, "/home/ann/", "/home/ann/.local/share/tessaly"},
        {nullptr, "home/ann", ""},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.XdgDataHome ? c.XdgDataHome : "(unset)") + ", " + (c.Home ? c.Home : "(unset)"));
        EXPECT_EQ(UserDataFolder(c.XdgDataHome, c.Home), c.Expected);
    }
}

TEST(ProgramFolderTest, AWritableExecutableFolderIsKeptAndNothingIsMade)
{
    const TTempFolder folder;
    // The data folder points into the temporary folder, so a wrong fallback would create it there
    // and the second check would catch it.
    const TEnvironment data("XDG_DATA_HOME", (folder / "data").string());
    EXPECT_EQ(ProgramFolderFor(folder.Path().string()), Utf8ToString(folder.Path().string()));
    EXPECT_FALSE(fs::exists(folder / "data"));
}

TEST(ProgramFolderTest, AReadOnlyExecutableFolderGivesTheDataFolderMadeWithItsParents)
{
    const TTempFolder folder;
    const fs::path executableFolder = folder / "usr-lib-tessaly";
    fs::create_directory(executableFolder);
    const struct {
        std::optional<std::string> XdgDataHome;
        fs::path Expected;
        fs::path FirstMade; // the outermost folder the call has to make
    } cases[] = {
        {(folder / "xdg/data").string(), folder / "xdg/data/tessaly", folder / "xdg"},
        {std::nullopt, folder / "home/.local/share/tessaly", folder / "home"},
        {"relative", folder / "home/.local/share/tessaly", folder / "home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.XdgDataHome.value_or("(unset)"));
        const TEnvironment data("XDG_DATA_HOME", c.XdgDataHome);
        const TEnvironment home("HOME", (folder / "home").string());
        // Removing the outermost folder first makes each pass start with none of the chain
        // present, so the call must make every level.
        fs::remove_all(c.FirstMade);
        const String expected = Utf8ToString(c.Expected.string());
        EXPECT_EQ(ProgramFolderFor(executableFolder.string(), ReadOnlyFolders()), expected);
        ASSERT_TRUE(fs::is_directory(c.Expected));
        // Walks from the data folder up to FirstMade; each level the call made must have mode
        // 0700.
        for (fs::path made = c.Expected; made != c.FirstMade.parent_path(); made = made.parent_path())
            EXPECT_EQ(Permissions(made), fs::perms::owner_all) << made;
        // Asked again, the folder that is there is the answer.
        EXPECT_EQ(ProgramFolderFor(executableFolder.string(), ReadOnlyFolders()), expected);
    }
}

TEST(ProgramFolderTest, WithoutAnyHomeTheExecutableFolderStays)
{
    const TEnvironment data("XDG_DATA_HOME", std::nullopt);
    const TEnvironment home("HOME", std::nullopt);
    EXPECT_EQ(ProgramFolderFor("/usr/lib/tessaly", ReadOnlyFolders()), u"/usr/lib/tessaly");
}

TEST(ProgramFolderTest, TheSystemsAnswerForAFolderTheUserCannotWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, who may write into a folder of mode 0555: the data folder is chosen by the "
                        "other tests, with a writability check that says no";
    const TTempFolder folder;
    const fs::path executableFolder = folder / "usr-lib-tessaly";
    fs::create_directory(executableFolder);
    // Mode 0555 makes the folder really unwritable for a non-root user, so the default writability
    // check decides, not a replaced one.
    fs::permissions(executableFolder, fs::perms(0555));
    const TEnvironment data("XDG_DATA_HOME", (folder / "data").string());
    EXPECT_EQ(ProgramFolderFor(executableFolder.string()), Utf8ToString((folder / "data/tessaly").string()));
    // Gives the owner full rights back so the folder can be deleted again.
    fs::permissions(executableFolder, fs::perms::owner_all);
}
