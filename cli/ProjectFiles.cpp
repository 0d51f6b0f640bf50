#include "cli/ProjectFiles.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 32> TextExtensions = {
    "css", "scss", "sass", "less", "styl",                                                         // style sheets
    "html", "htm", "xhtml", "vue", "svelte", "astro", "hbs", "ejs", "njk", "twig", "php",          // pages
    "js", "mjs", "cjs", "jsx", "ts", "tsx",                                                         // scripts
    "json", "webmanifest", "map", "svg", "md", "markdown", "mdx", "eml", "mbox", "ipynb",          // data, documents
};

QString PathText(const fs::path& APath)
{
    return QFile::decodeName(APath.native().c_str());
}

} // namespace

bool IsProjectText(const QString& AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    if (dot < 0 || AFileName.indexOf(u'/', dot) >= 0)
        return false;
    const QByteArray extension = AFileName.mid(dot + 1).toLower().toUtf8();
    return std::find(TextExtensions.begin(), TextExtensions.end(), std::string_view(extension.constData(), static_cast<size_t>(extension.size()))) != TextExtensions.end();
}

TWalk WalkFolder(const QString& AFolder, bool AWithNodeModules)
{
    TWalk walk;
    std::error_code error;
    // Symbolic links to folders are not followed: a link back up would make the walk endless.
    // Folders that may not be read are left out, as find's users expect.
    fs::recursive_directory_iterator entries(QFile::encodeName(AFolder).toStdString(), fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
            if (name == ".git" || (name == "node_modules" && !AWithNodeModules))
                entries.disable_recursion_pending();
            continue;
        }
        const QString path = PathText(entry.path());
        // Devices, pipes and sockets are left unread: their reads may never end.
        if (entry.is_regular_file(kind) && IsProjectText(path))
            walk.Files << path;
    }
    if (error)
        walk.Failed << AFolder + QStringLiteral(": ") + QString::fromLocal8Bit(error.message());
    std::sort(walk.Files.begin(), walk.Files.end());
    return walk;
}
