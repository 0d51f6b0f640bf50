#pragma once
// A folder of a test's own under the system's temporary folder, removed with all it holds when the
// test is over.
#include <filesystem>
#include <string>

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    operator const std::filesystem::path&() const { return FPath; }
    std::filesystem::path operator/(const std::string& AName) const { return FPath / AName; }
    // Writes the bytes as the named file in the folder; its path.
    std::filesystem::path Write(const std::string& AName, const std::string& ABytes) const;

private:
    std::filesystem::path FPath;
};
