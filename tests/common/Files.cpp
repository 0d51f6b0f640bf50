#include "common/Files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& APath)
{
    std::ifstream file(APath, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

fs::path CorpusFolder()
{
    const char* named = std::getenv("TESSALY_CORPUS");
    return named && *named ? fs::path(named) : fs::path(TESSALY_DEFAULT_CORPUS);
}

std::optional<std::string> MissingCorpus()
{
    if (fs::is_directory(CorpusFolder()))
        return std::nullopt;
    return "the picture corpus is missing: looked in " + CorpusFolder().string() + " (set TESSALY_CORPUS to its folder)";
}

bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}
