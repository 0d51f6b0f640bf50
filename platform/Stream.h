#pragma once
// A sequence of bytes with a 64-bit size and position, read and written at the position.
#include <cstdint>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    // Deliver up to ACount bytes; the answer is how many were delivered (0 at the end).
    virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
    virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
    virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
    virtual int64_t Size();
    virtual void SetSize(int64_t ANewSize) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t APosition) { Seek(APosition, TSeekOrigin::soBeginning); }

    // Optional views for readers and writers that work in place; a stream without them (the
    // default) answers null. ReadView: the bytes from the position to the end, ACount their
    // number; the position does not move. WriteRoom: when the position is at or past the end
    // (so that no byte already there is touched), room for ACount bytes at the position, which
    // moves after them, the size growing to cover them; the bytes are undefined until filled.
    // A stream that reads or writes in ways of its own gives no views.
    virtual const unsigned char* ReadView(int64_t& ACount)
    {
        ACount = 0;
        return nullptr;
    }
    virtual unsigned char* WriteRoom(int64_t ACount)
    {
        (void)ACount;
        return nullptr;
    }

    // All or nothing: a short read or write raises EReadError or EWriteError.
    void ReadBuffer(void* ABuffer, int64_t ACount);
    void WriteBuffer(const void* ABuffer, int64_t ACount);

protected:
    // Where a seek from APosition in a stream of ASize lands; one before the start raises
    // EStreamError, one past the end is allowed.
    static int64_t SeekTarget(int64_t AOffset, TSeekOrigin AOrigin, int64_t APosition, int64_t ASize);
};
