/*
 * Resolves the name once to a normalised absolute path, which every message names. The public
 * constructor opens the file by mode, while the protected one leaves FHandle at -1 for a subclass
 * to open. Read and Write loop until the whole count is done, retrying calls interrupted by a
 * signal, and turn any failure into an exception built by Failure from the path and errno. Reads
 * and seeks use the system directly, while opening, writing and closing go through FCalls.
 */
#include "platform/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"

namespace {

String FullPath(const String& AFileName)
{
    std::error_code error;
    const auto path = std::filesystem::absolute(std::filesystem::path(StringToUtf8(AFileName)), error);
    // If the path cannot be made absolute, the name is kept as given. lexically_normal turns, say,
    // "/a/./b/../c" into "/a/c".
    return error ? AFileName : Utf8ToString(path.lexically_normal().string());
}

// A folder opens for reading on this system but yields no bytes; refuse it as the file it is not.
int OpenForReading(const std::string& APath)
{
    const int handle = ::open(APath.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return handle;
    struct stat status {};
    // fstat checks the handle itself, so the test applies to exactly what was opened.
    if (::fstat(handle, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(handle);
        errno = EISDIR;
        return -1;
    }
    return handle;
}

} // namespace

TFileStream::TFileStream(const String& AFileName, const TFileCalls& ACalls)
    : FFileName(FullPath(AFileName))
    , FCalls(ACalls)
{
}

TFileStream::TFileStream(const String& AFileName, TFileMode AMode)
    : TFileStream(AFileName, SystemFileCalls())
{
    const std::string path = StringToUtf8(FFileName);
    if (AMode == TFileMode::fmCreate) {
        // O_TRUNC empties an existing file; O_RDWR allows reading back what was written.
        FHandle = FCalls.Open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError(Failure(u"Cannot create file \"%s\". %s"));
    } else {
        FHandle = OpenForReading(path);
        if (FHandle < 0)
            throw EFOpenError(Failure(u"Cannot open file \"%s\". %s"));
    }
}

String TFileStream::Failure(const char16_t* AFormat) const
{
    // Must be called right after the failing call, while errno still holds its code.
    return Format(AFormat, {FFileName, SystemErrorText(errno)});
}

TFileStream::~TFileStream()
{
    // The handle is -1 when nothing was opened or a subclass already gave it up.
    if (FHandle >= 0)
        FCalls.Close(FHandle);
}

int64_t TFileStream::Read(void* ABuffer, int64_t ACount)
{
    auto* at = static_cast<char*>(ABuffer);
    int64_t done = 0;
    // Stops short only at end of file. For example, asking 10 with 4 left reads 4, then gets 0 and
    // returns 4.
    while (done < ACount) {
        const ssize_t n = ::read(FHandle, at + done, static_cast<size_t>(ACount - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError(Failure(u"Cannot read file \"%s\". %s"));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* ABuffer, int64_t ACount)
{
    const auto* at = static_cast<const char*>(ABuffer);
    int64_t done = 0;
    while (done < ACount) {
        // A partial write resumes from where it stopped.
        const ssize_t n = FCalls.Write(FHandle, at + done, static_cast<size_t>(ACount - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EWriteError(Failure(u"Cannot write file \"%s\". %s"));
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    // Each origin maps to its lseek counterpart; anything not the beginning or the current
    // position counts from the end.
    const int whence = AOrigin == TSeekOrigin::soBeginning ? SEEK_SET : AOrigin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(FHandle, AOffset, whence);
    if (result < 0)
        throw EStreamError(Failure(u"Cannot seek in file \"%s\". %s"));
    return result;
}

void TFileStream::SetSize(int64_t ANewSize)
{
    // ftruncate cuts the file or extends it with zeros; the position is left where it was.
    if (::ftruncate(FHandle, ANewSize) != 0)
        throw EWriteError(Failure(u"Cannot write file \"%s\". %s"));
}
