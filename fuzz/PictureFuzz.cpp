// Any bytes into the picture container, as the image view takes them. No input may crash, hang or
// allocate far beyond its size, and each must keep these properties:
// - a failed load leaves the picture held before it exactly as it was;
// - a loaded picture saves back to exactly the bytes it was loaded from;
// - drawn as the view draws it, at its own size centred on a view-sized canvas, and drawn again as
//   a repaint would, a picture touches no pixel outside its own rectangle. (The two drawings may
//   differ by a few pixels where Qt's glyph cache rasterises text the second time.)
// The readers only the inspector asks have a target of their own (PreviewFuzz.cpp).
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/Picture.h"
#include "platform/MemoryStream.h"

namespace {

constexpr QSize ViewSize(529, 149);
const QColor Outside(1, 2, 3);

// A small bitmap file, the picture held before every load.
QByteArray KnownBitmap()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void Load(TPicture& APicture, const void* AData, size_t ASize)
{
    TMemoryStream stream;
    stream.WriteBuffer(AData, static_cast<int64_t>(ASize));
    stream.SetPosition(0);
    APicture.LoadFromStream(stream);
}

// Whether the picture saves to exactly these bytes.
bool SavesAs(const TGraphic& AGraphic, const void* AData, size_t ASize)
{
    TMemoryStream saved;
    AGraphic.SaveToStream(saved);
    return saved.Size() == static_cast<int64_t>(ASize) && (ASize == 0 || std::memcmp(saved.Memory(), AData, ASize) == 0);
}

QImage Drawn(TGraphic& AGraphic, QRect& ABox)
{
    QImage canvas(ViewSize, QImage::Format_ARGB32);
    canvas.fill(Outside);
    ABox = QRect(QPoint((ViewSize.width() - AGraphic.Width()) / 2, (ViewSize.height() - AGraphic.Height()) / 2),
        QSize(AGraphic.Width(), AGraphic.Height()));
    QPainter painter(&canvas);
    AGraphic.Draw(painter, ABox.topLeft());
    return canvas;
}

bool UntouchedOutside(const QImage& ACanvas, const QRect& ABox)
{
    for (int y = 0; y < ACanvas.height(); ++y)
        for (int x = 0; x < ACanvas.width(); ++x)
            if (!ABox.contains(x, y) && ACanvas.pixelColor(x, y) != Outside)
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    static const QByteArray knownBytes = KnownBitmap();
    TPicture picture;
    Load(picture, knownBytes.constData(), static_cast<size_t>(knownBytes.size()));
    const TGraphic* known = picture.Graphic();
    try {
        Load(picture, AData, ASize);
    } catch (const Exception&) {
        if (picture.Graphic() != known || !SavesAs(*known, knownBytes.constData(), static_cast<size_t>(knownBytes.size())))
            std::abort(); // a failed load must leave the picture held before
        return 0;
    }
    TGraphic& graphic = *picture.Graphic();
    if (!SavesAs(graphic, AData, ASize))
        std::abort();
    for (int pass = 0; pass < 2; ++pass) {
        QRect box;
        const QImage drawn = Drawn(graphic, box);
        if (!UntouchedOutside(drawn, box))
            std::abort();
    }
    return 0;
}
