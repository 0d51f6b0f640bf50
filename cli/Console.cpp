/*
 * Prints messages to standard error after a "tessaly: " prefix, and writes byte runs to a
 * descriptor in a loop that keeps going after partial or interrupted writes.
 */
#include "cli/Console.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

void Complain(const QString& AMessage)
{
    std::fflush(stdout); // what was said before stays before
    const QByteArray line = (QStringLiteral("tessaly: ") + AMessage + u'\n').toUtf8();
    WriteAll(STDERR_FILENO, std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

void ComplainAbout(const QString& AFileName, int AErrno)
{
    Complain(AFileName + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(AErrno)));
}

bool WriteAll(int AHandle, std::string_view ABytes)
{
    // Pieces of at most 1 GiB: Linux writes no more at once.
    constexpr size_t MaxWrite = size_t(1) << 30;
    while (!ABytes.empty()) {
        const ssize_t written = ::write(AHandle, ABytes.data(), std::min(ABytes.size(), MaxWrite));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as a failure too, so a descriptor that takes nothing cannot
        // keep the loop turning.
        if (written <= 0)
            return false;
        ABytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
