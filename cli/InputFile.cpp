#include "cli/InputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace {

// Room asked for a stream of unknown size, doubled as it fills.
constexpr size_t FirstRoom = 1 << 20;

// Closes the descriptor however the read ends.
struct THandle {
    int Value;
    ~THandle()
    {
        if (Value > STDIN_FILENO)
            ::close(Value);
    }
};

} // namespace

std::optional<TInputFile> TInputFile::Read(const QString& AName, QString& AFailure, bool ARegularOnly)
{
    const auto failed = [&](int AErrno) {
        AFailure = AName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(AErrno));
        return std::nullopt;
    };
    const bool standardInput = AName == QStringLiteral("-");
    // Not blocking at the opening, so that a pipe met on a walk is refused rather than waited for.
    const THandle file {standardInput ? STDIN_FILENO : ::open(QFile::encodeName(AName).constData(), O_RDONLY | O_CLOEXEC | (ARegularOnly ? O_NONBLOCK : 0))};
    struct stat status {};
    if (file.Value < 0 || ::fstat(file.Value, &status) != 0) {
        return failed(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return failed(EISDIR);
    }
    if (ARegularOnly && !S_ISREG(status.st_mode)) {
        AFailure = AName + QCoreApplication::translate("cli", ": not a regular file, left unread");
        return std::nullopt;
    }
    TInputFile input;
    // A regular file is read at its size, one byte more to see that it ended there.
    size_t room = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) + 1 : FirstRoom;
    input.FData = std::make_unique_for_overwrite<char[]>(room);
    for (;;) {
        if (input.FSize == room) {
            auto larger = std::make_unique_for_overwrite<char[]>(room * 2);
            std::memcpy(larger.get(), input.FData.get(), input.FSize);
            input.FData = std::move(larger);
            room *= 2;
        }
        const ssize_t got = ::read(file.Value, input.FData.get() + input.FSize, room - input.FSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            return failed(errno);
        }
        if (got == 0)
            return input;
        input.FSize += static_cast<size_t>(got);
    }
}
