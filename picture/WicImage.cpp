#include "picture/WicImage.h"

const TGraphicClass TWICImage::Class = {&TWICImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TWICImage); }};

void TWICImage::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    QImage image;
    if (!image.loadFromData(data.data(), static_cast<int>(data.size())))
        throw EInvalidGraphic(u"Unsupported stream format");
    Loaded(std::move(data), std::move(image));
}
