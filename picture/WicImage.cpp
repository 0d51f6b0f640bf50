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
    constexpr unsigned char JpegStart[2] = {0xFF, 0xD8};
    QImage image;
    if (format)
        image = ReadWithQt(data.data(), data.size(), *format, [](QSize ASize, int64_t ABytes) { return FitsPixelBudget(ASize.width(), ASize.height(), ABytes); });
    else if (data.size() > 2 && std::equal(JpegStart, JpegStart + 2, data.begin()))
        image = DecodeJpeg(data.data(), data.size(), [](QSize) { return true; });
    if (image.isNull())
        throw EInvalidGraphic(u"Unsupported stream format");
    Loaded(std::move(data), std::move(image));
}
