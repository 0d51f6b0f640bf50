#pragma once
#include "platform/FileCalls.h"
#include "platform/Stream.h"
#include "platform/String.h"

enum class TFileMode {
    fmOpenRead, // an existing file, read only
    fmCreate,   // created, or emptied if it exists; read and write
};

// A stream over a file of the file system. Fails with "Cannot open file" or "Cannot create file",
// naming the full path and the system's reason.
class TFileStream : public TStream {
public:
    TFileStream(const String& AFileName, TFileMode AMode);
    ~TFileStream() override;

    int64_t Read(void* ABuffer, int64_t ACount) override;
    int64_t Write(const void* ABuffer, int64_t ACount) override;
    int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
    void SetSize(int64_t ANewSize) override;

protected:
    // A stream whose subclass opens the file itself, through ACalls.
    TFileStream(const String& AFileName, const TFileCalls& ACalls);
    // The message AFormat gives with the file's full path and the system's reason for errno.
    String Failure(const char16_t* AFormat) const;

    String FFileName; // the full path, as messages name it
    const TFileCalls& FCalls;
    int FHandle = -1;
};
