#pragma once
// A picture written by Qt's own writers, as the bytes of its file: for tests, seeds and benchmarks
// that need a file of some kind without keeping one.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

// AImage in AFormat ("BMP", "PNG", "JPEG", ...); a JPEG progressive when asked, at AQuality when
// one is given. Empty when Qt cannot write it.
inline QByteArray PictureBytes(const QImage& AImage, const char* AFormat, bool AProgressive = false, int AQuality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, AFormat);
    writer.setProgressiveScanWrite(AProgressive);
    writer.setQuality(AQuality);
    if (!writer.write(AImage))
        return {};
    return bytes;
}

// A picture all of one colour.
inline QImage Filled(QSize ASize, QColor AColour, QImage::Format AFormat = QImage::Format_RGB32)
{
    QImage image(ASize, AFormat);
    image.fill(AColour);
    return image;
}
