#include "picture/QtReader.h"

#include <QBuffer>
#include <QImageReader>

#include "picture/PixelBudget.h"

namespace {
constexpr int64_t ReaderBytesPerPixel = 4;
}

QImage ReadWithQt(const unsigned char* AData, size_t ASize, const char* AFormat, int64_t AMaxPixels)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, AFormat ? QByteArray(AFormat) : QByteArray());
    reader.setAllocationLimit(static_cast<int>(MaxPixelBytes >> 20)); // in megabytes
    const QSize size = reader.size();
    if (!size.isValid() || int64_t(size.width()) * size.height() > AMaxPixels
        || !FitsPixelBudget(size.width(), size.height(), ReaderBytesPerPixel))
        return {};
    return reader.read();
}
