/*
 * The constructor refuses a regular file the user may not write, then opens a fresh temporary file
 * in the same folder. Writes go through the inherited TFileStream to that handle, and Commit
 * closes it and renames it over the target. If Commit is never reached or fails, the destructor
 * closes the temporary if still open and unlinks it. All writes must come before Commit, which
 * gives up the handle.
 */
#include "platform/FileReplacement.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>

#include "platform/Exception.h"

namespace {

constexpr int NameAttempts = 100;

// A new file of its own beside APath, named after it; the handle, or -1 with errno set.
int CreateBeside(const std::string& APath, const TFileCalls& ACalls, std::string& ATemporary)
{
    // For example, "/home/u/a.txt" gives folder "/home/u/" and name "a.txt", so the temporary is
    // "/home/u/.a.txt.<n>.part". With no slash, npos + 1 wraps to 0, giving an empty folder and
    // the whole path as the name.
    const size_t slash = APath.rfind('/');
    const std::string folder = APath.substr(0, slash + 1);
    const std::string name = APath.substr(slash + 1);
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        ATemporary = folder + "." + name + "." + std::to_string(random() % 1000000000) + ".part";
        // O_EXCL makes open fail with EEXIST rather than reuse a file of that name, and O_NOFOLLOW
        // refuses a link there.
        const int handle = ACalls.Open(ATemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a name clash tries another number; any other failure returns at once with errno
        // from open.
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    // After 100 clashes the result is -1, with errno still EEXIST for the caller's message.
    return -1;
}

} // namespace

TFileReplacement::TFileReplacement(const String& AFileName, const TFileCalls& ACalls)
    : TFileStream(AFileName, ACalls)
{
    // A file protected against writing stays protected, as it would were it written in place.
    const std::string path = StringToUtf8(FFileName);
    struct stat status {};
    // lstat does not follow links, so only a regular file itself is checked for write permission;
    // a missing file or anything else of that name passes.
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && FCalls.Writable(path.c_str()) != 0)
        throw EFCreateError(Failure(u"Cannot create file \"%s\". %s"));
    FHandle = CreateBeside(path, FCalls, FTemporary);
    if (FHandle < 0)
        throw EFCreateError(Failure(u"Cannot create file \"%s\". %s"));
}

TFileReplacement::~TFileReplacement()
{
    // After a commit the temporary name has become the file, so there is nothing to remove.
    if (FCommitted)
        return;
    if (FHandle >= 0)
        FCalls.Close(FHandle);
    FHandle = -1;
    FCalls.Unlink(FTemporary.c_str());
}

void TFileReplacement::Commit()
{
    const int handle = FHandle;
    // FHandle is cleared before closing, so a failed close is not retried by a destructor, which
    // still unlinks the temporary because FCommitted stays false.
    FHandle = -1;
    if (FCalls.Close(handle) != 0)
        throw EWriteError(Failure(u"Cannot write file \"%s\". %s"));
    // The temporary lies in the same folder, so rename replaces the target in one step.
    if (FCalls.Rename(FTemporary.c_str(), StringToUtf8(FFileName).c_str()) != 0)
        throw EFCreateError(Failure(u"Cannot create file \"%s\". %s"));
    FCommitted = true;
}
