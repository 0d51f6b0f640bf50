#include "picture/WicImage.h"

#include <limits>

#include "picture/QtReader.h"

const TGraphicClass TWICImage::Class = {&TWICImage::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TWICImage); }};

void TWICImage::LoadFromStream(TStream& AStream)
{
    TBytes data = ReadRest(AStream);
    QImage image = ReadWithQt(data.data(), data.size(), nullptr, std::numeric_limits<int64_t>::max());
    if (image.isNull())
        throw EInvalidGraphic(u"Unsupported stream format");
    Loaded(std::move(data), std::move(image));
}
