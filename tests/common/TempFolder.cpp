#include "common/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TTempFolder::TTempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tessaly-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder could be made");
    FPath = pattern;
}

TTempFolder::~TTempFolder()
{
    std::error_code error;
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, error); // a test may have taken them away
    fs::remove_all(FPath, error);
}

fs::path TTempFolder::Write(const std::string& AName, const std::string& ABytes) const
{
    const fs::path path = FPath / AName;
    std::ofstream(path, std::ios::binary) << ABytes;
    return path;
}
