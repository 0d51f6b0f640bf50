#include "cli/InputFile.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room asked for a stream of unknown size, doubled as it fills.
constexpr size_t FirstRoom = 1 << 20;

// The file opened for reading, closed however the read ends.
class THandle {
public:
    // Not blocking at the opening, so that a pipe met on a walk is refused rather than waited for.
    THandle(const QString& AName, bool ARegularOnly, QString& AFailure)
        : FName(AName)
        , FFailure(AFailure)
        , FValue(AName == QStringLiteral("-") ? STDIN_FILENO : ::open(QFile::encodeName(AName).constData(), O_RDONLY | O_CLOEXEC | (ARegularOnly ? O_NONBLOCK : 0)))
    {
        if (FValue < 0 || ::fstat(FValue, &FStatus) != 0)
            Failed(errno);
        else if (S_ISDIR(FStatus.st_mode))
            Failed(EISDIR);
        else if (ARegularOnly && !S_ISREG(FStatus.st_mode))
            FFailure = AName + QCoreApplication::translate("cli", ": not a regular file, left unread");
    }
    ~THandle()
    {
        if (FValue > STDIN_FILENO)
            ::close(FValue);
    }

    bool Opened() const { return FFailure.isEmpty(); }
    // The size to read a regular file at, one byte more to see that it ended there; none for others.
    size_t Room() const { return S_ISREG(FStatus.st_mode) ? static_cast<size_t>(FStatus.st_size) + 1 : 0; }

    // Reads into ABuffer until ASize bytes or the end; the bytes read, or none after a failure.
    std::optional<size_t> Fill(char* ABuffer, size_t ASize)
    {
        size_t filled = 0;
        while (filled < ASize) {
            const ssize_t got = ::read(FValue, ABuffer + filled, ASize - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                Failed(errno);
                return std::nullopt;
            }
            if (got == 0)
                break;
            filled += static_cast<size_t>(got);
        }
        return filled;
    }

private:
    void Failed(int AErrno) { FFailure = FName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(AErrno)); }

    QString FName;
    QString& FFailure;
    int FValue;
    struct stat FStatus {};
};

} // namespace

bool TInputFile::Read(const QString& AName, QString& AFailure, bool ARegularOnly)
{
    FSize = 0;
    THandle file(AName, ARegularOnly, AFailure);
    if (!file.Opened())
        return false;
    // Grown twofold at least, so that files of about one size find room in what the first left.
    const size_t wanted = file.Room() > 0 ? file.Room() : FirstRoom;
    if (FRoom < wanted) {
        FRoom = std::max(wanted, 2 * FRoom);
        FData = std::make_unique_for_overwrite<char[]>(FRoom);
    }
    for (;;) {
        const std::optional<size_t> got = file.Fill(FData.get() + FSize, FRoom - FSize);
        if (!got)
            return false;
        FSize += *got;
        if (FSize < FRoom)
            return true;
        auto larger = std::make_unique_for_overwrite<char[]>(FRoom * 2);
        std::memcpy(larger.get(), FData.get(), FSize);
        FData = std::move(larger);
        FRoom *= 2;
    }
}

bool TInputFile::ReadPieces(const QString& AName, size_t APieceSize, QString& AFailure, const std::function<void(std::string_view)>& APiece)
{
    THandle file(AName, false, AFailure);
    if (!file.Opened())
        return false;
    const auto piece = std::make_unique_for_overwrite<char[]>(APieceSize);
    for (;;) {
        const std::optional<size_t> got = file.Fill(piece.get(), APieceSize);
        if (!got)
            return false;
        if (*got > 0)
            APiece(std::string_view(piece.get(), *got));
        if (*got < APieceSize)
            return true;
    }
}
