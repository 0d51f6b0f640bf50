#pragma once
// JPEG pictures through libjpeg-turbo: the data is kept as loaded, the header is read at once for
// the size and kind, and the pixels are decoded when the picture is drawn, only for the part of
// it that the painter can show.
#include <functional>

#include "picture/Graphic.h"

// A header or data the JPEG library cannot read: "JPEG error #n", n the library's message number.
class EJPEG : public EInvalidGraphic {
    using EInvalidGraphic::EInvalidGraphic;
};

// The part APart (the whole picture when null) of the JPEG picture in the data, decoded within the
// limits every JPEG picture is decoded in; APart becomes the part decoded, widened to whole blocks.
// AAllowed is asked with the picture's size before any pixel is decoded. ABlockWork, when given,
// is the most the scans may visit, in blocks priced by their coding (at most what any JPEG picture
// may), and is lessened by what they visited. A null image when the data cannot be decoded, is not
// allowed or takes more.
QImage DecodeJpegPart(const unsigned char* AData, size_t ASize, QRect& APart, const std::function<bool(QSize)>& AAllowed,
    int64_t* ABlockWork = nullptr);
QImage DecodeJpeg(const unsigned char* AData, size_t ASize, const std::function<bool(QSize)>& AAllowed, int64_t* ABlockWork = nullptr);
// Whether the data starts as JPEG data does.
bool IsJpegData(const unsigned char* AData, size_t ASize);

class TJPEGImage : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Grayscale() const { return FGrayscale; }
    bool ProgressiveEncoding() const { return FProgressive; }
    QString KindName() const override { return QStringLiteral("JPEG"); }
    // A picture whose data breaks off draws what could be decoded, or nothing.
    void Draw(QPainter& APainter, QPoint ATopLeft) override;

private:
    // Makes FPixels hold at least the part APart of the picture, decoding again unless it does.
    void DecodePart(QRect APart);

    int FWidth = 0;
    int FHeight = 0;
    bool FGrayscale = false;
    bool FProgressive = false;
    bool FDecoded = false;
    QRect FDecodedPart; // the part of the picture FPixels holds
    QImage FPixels;
};
