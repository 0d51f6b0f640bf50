/*
 * Presents standard output as a write-only TStream. Each write goes whole to the descriptor, and
 * the byte count it keeps serves as both Size and the only position Seek will report. Reads always
 * answer 0, and resizing always throws.
 */
#include "cli/OutputStream.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "cli/Console.h"
#include "platform/Exception.h"

int64_t TStandardOutput::Read(void*, int64_t)
{
    return 0;
}

int64_t TStandardOutput::Write(const void* ABuffer, int64_t ACount)
{
    // A failed write throws with the system's reason from errno, and FWritten is then left
    // unchanged.
    if (!WriteAll(STDOUT_FILENO, std::string_view(static_cast<const char*>(ABuffer), static_cast<size_t>(ACount))))
        throw EWriteError(QCoreApplication::translate("cli", "standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))).toStdU16String());
    FWritten += ACount;
    return ACount;
}

int64_t TStandardOutput::Seek(int64_t AOffset, TSeekOrigin AOrigin)
{
    // Only a zero offset from the current position or the end is accepted; it answers the bytes
    // written so far.
    if (AOffset != 0 || AOrigin == TSeekOrigin::soBeginning)
        throw EStreamError(QCoreApplication::translate("cli", "standard output cannot seek").toStdU16String());
    return FWritten;
}

void TStandardOutput::SetSize(int64_t)
{
    throw EStreamError(QCoreApplication::translate("cli", "standard output cannot change its size").toStdU16String());
}
