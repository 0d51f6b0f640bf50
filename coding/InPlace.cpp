/*
 * Both helpers try the stream's own memory first, a read view of the source or write room in the
 * destination, and otherwise fall back to a heap buffer of ACount bytes; a TOutputBytes then needs
 * Finish, which either trims the room or writes the buffer.
 */
#include "coding/InPlace.h"

TInputBytes::TInputBytes(TStream& AStream, int64_t ACount, const TStream* ADestination)
{
    int64_t available = 0;
    const unsigned char* view = ADestination == &AStream ? nullptr : AStream.ReadView(available);
    // A view shorter than ACount is not used, and ReadBuffer copies from the same position
    // instead.
    if (view && ACount <= available) {
        FData = view;
        AStream.Seek(ACount, TSeekOrigin::soCurrent);
        return;
    }
    FBuffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(ACount));
    AStream.ReadBuffer(FBuffer.get(), ACount);
    FData = FBuffer.get();
}

TOutputBytes::TOutputBytes(TStream& AStream, int64_t ACount)
    : FStream(AStream)
    , FCount(ACount)
{
    FData = AStream.WriteRoom(ACount);
    if (FData) {
        // Taken after WriteRoom, so this is the room's end: with the room ending at 100, FCount 12
        // and Finish(10), the size becomes 98.
        FRoomEnd = AStream.Position();
        return;
    }
    FBuffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(ACount));
    FData = FBuffer.get();
}

void TOutputBytes::Finish(int64_t ACount)
{
    if (!FBuffer) {
        FStream.SetSize(FRoomEnd - FCount + ACount); // what was asked for and not filled goes again
        return;
    }
    FStream.WriteBuffer(FData, ACount);
}
