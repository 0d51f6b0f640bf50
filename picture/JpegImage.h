#pragma once
// JPEG pictures through libjpeg-turbo: the data is kept as loaded, the header is read at once for
// the size and kind, and the pixels are decoded when the picture is drawn, only for the part of
// it that the painter can show.
#include "picture/Bytes.h"
#include "picture/Graphic.h"

// A header or data the JPEG library cannot read: "JPEG error #n", n the library's message number.
class EJPEG : public EInvalidGraphic {
    using EInvalidGraphic::EInvalidGraphic;
};

class TJPEGImage : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream);
    static const TGraphicClass Class;

    void LoadFromStream(TStream& AStream) override;
    // The data exactly as it was loaded.
    void SaveToStream(TStream& AStream) const override;
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    bool Grayscale() const { return FGrayscale; }
    bool ProgressiveEncoding() const { return FProgressive; }
    QString KindName() const override { return QStringLiteral("JPEG"); }
    void Draw(QPainter& APainter, QPoint ATopLeft) override;

protected:
    // The whole picture; a picture whose data breaks off draws what could be decoded, or nothing.
    const QImage& Pixels() override;

private:
    // Makes FPixels hold at least the part APart of the picture, decoding again unless it does.
    void DecodePart(QRect APart);

    TBytes FData;
    int FWidth = 0;
    int FHeight = 0;
    bool FGrayscale = false;
    bool FProgressive = false;
    bool FDecoded = false;
    QRect FDecodedPart; // the part of the picture FPixels holds
    QImage FPixels;
};
