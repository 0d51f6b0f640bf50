/*
 * Loads bitmap files. It checks the "BM" signature, then hands the device-independent bitmap after
 * the 14-byte file header to ReadDibHeader and DecodeDib. The file's bytes are kept with the
 * decoded image. The header is read before decoding, so that an oversized picture is refused
 * before any pixels are allocated.
 */
#include "picture/Bitmap.h"

#include "picture/Dib.h"
#include "picture/PixelBudget.h"

// Registers the loader as a pair: the detector, and a factory that makes an empty TBitmap.
const TGraphicClass TBitmap::Class = {&TBitmap::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TBitmap); }};

namespace {
constexpr size_t FileHeaderSize = 14;
}

bool TBitmap::CanLoadFromStream(TStream& AStream)
{
    // An empty rest is accepted, so that LoadFromStream can give the empty 0 x 0 bitmap.
    if (AStream.Position() >= AStream.Size())
        return true;
    unsigned char header[FileHeaderSize];
    // PeekBytes restores the stream's position, so detection leaves the stream where it was for
    // the loader.
    return PeekBytes(AStream, header, FileHeaderSize) && header[0] == 'B' && header[1] == 'M';
}

void TBitmap::LoadFromStream(TStream& AStream)
{
    TStreamBytes data(AStream);
    if (data.Size() == 0) {
        Loaded({}, QImage());
        return;
    }
    const unsigned char* bytes = data.Data();
    if (data.Size() < FileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        throw EInvalidGraphic(u"Bitmap image is not valid");
    const uint32_t pixelOffset = DWord(bytes + 10);
    // An offset into the headers themselves is taken for no offset at all.
    const bool offsetUsable = pixelOffset > FileHeaderSize + 12 && pixelOffset <= data.Size();
    const TDibSource source {bytes + FileHeaderSize, data.Size() - FileHeaderSize,
        offsetUsable ? std::optional<size_t>(pixelOffset - FileHeaderSize) : std::nullopt};
    // The file's data is kept beside the pixels: both together stay within the cap.
    const std::optional<TDibHeader> header = ReadDibHeader(source);
    // The file's size is counted against the budget together with the decoded pixels.
    if (header && !FitsPixelBudget(header->Width, header->Height, DecodedBytesPerPixel, int64_t(data.Size())))
        throw EInvalidGraphic(u"Bitmap image is not valid");
    QImage image = DecodeDib(source);
    if (image.isNull())
        throw EInvalidGraphic(u"Bitmap image is not valid");
    // Kept hands over the bytes read, or copies the ones only seen in the stream's memory.
    Loaded(data.Kept(), std::move(image));
}
