/*
 * Decodes a stream's bytes as one of the raster kinds QtFormatOf recognises, through ReadWithQt
 * with the pixel budget as its size test, or else as JPEG with a test that accepts every size.
 * Data of neither kind, or a decoder giving a null image, throws EInvalidGraphic. Only a decoded
 * image reaches Loaded, together with the bytes TStreamBytes kept.
 */
#include "picture/WicImage.h"

#include "picture/JpegImage.h"
#include "picture/PixelBudget.h"
#include "picture/QtReader.h"

const TGraphicClass TWICImage::Class = {&TWICImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TWICImage); }};

void TWICImage::LoadFromStream(TStream& AStream)
{
    TStreamBytes data(AStream);
    // The raster kinds imaging codecs read, each through its bounded reader.
    const std::optional<TQtFormat> format = QtFormatOf(data.Data(), data.Size());
    QImage image;
    if (format)
        image = ReadWithQt(data.Data(), data.Size(), *format, [](QSize ASize, int64_t ABytes) { return FitsPixelBudget(ASize.width(), ASize.height(), ABytes); });
    else if (IsJpegData(data.Data(), data.Size()))
        image = DecodeJpeg(data.Data(), data.Size(), [](QSize) { return true; });
    if (image.isNull())
        throw EInvalidGraphic(u"Unsupported stream format");
    Loaded(data.Kept(), std::move(image));
}
