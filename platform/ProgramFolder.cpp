#include "platform/ProgramFolder.h"

#include <filesystem>

String ProgramFolder()
{
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    return Utf8ToString(executable.parent_path().string());
}
