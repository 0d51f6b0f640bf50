#include "platform/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

bool IsAbsolute(const char* APath) { return APath != nullptr && APath[0] == '/'; }

// Makes the folder and the parents it lacks, private to the user as the XDG rules ask. One that
// cannot be made is left to the write into it, whose message names the file.
void MakeFolder(const std::filesystem::path& AFolder)
{
    const mode_t userOnly = 0700;
    std::filesystem::path made;
    for (const std::filesystem::path& part : AFolder) {
        made /= part;
        ::mkdir(made.c_str(), userOnly);
    }
}

} // namespace

std::string UserDataFolder(const char* AXdgDataHome, const char* AHome)
{
    using std::filesystem::path;
    if (IsAbsolute(AXdgDataHome))
        return (path(AXdgDataHome) / "tessaly").lexically_normal().string();
    if (IsAbsolute(AHome))
        return (path(AHome) / ".local/share/tessaly").lexically_normal().string();
    return std::string();
}

String ProgramFolderFor(const std::string& AExecutableFolder, const TFileCalls& ACalls)
{
    if (ACalls.Writable(AExecutableFolder.c_str()) == 0)
        return Utf8ToString(AExecutableFolder);
    const std::string dataFolder = UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dataFolder.empty())
        return Utf8ToString(AExecutableFolder);
    MakeFolder(dataFolder);
    return Utf8ToString(dataFolder);
}

String ProgramFolder()
{
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    return ProgramFolderFor(executable.parent_path().string());
}
