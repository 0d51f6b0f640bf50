#include "picture/WicImage.h"

#include "picture/JpegImage.h"
#include "picture/PixelBudget.h"
#include "picture/QtReader.h"

const TGraphicClass TWICImage::Class = {&TWICImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TWICImage); }};

void TWICImage::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    // The raster kinds imaging codecs read, each through its bounded reader.
    const std::optional<TQtFormat> format = QtFormatOf(data.data(), data.size());
    QImage image;
    if (format)
        image = ReadWithQt(data.data(), data.size(), *format, [](QSize ASize, int64_t ABytes) { return FitsPixelBudget(ASize.width(), ASize.height(), ABytes); });
    else if (IsJpegData(data.data(), data.size()))
        image = DecodeJpeg(data.data(), data.size(), [](QSize) { return true; });
    if (image.isNull())
        throw EInvalidGraphic(u"Unsupported stream format");
    Loaded(std::move(data), std::move(image));
}
