// Any bytes into the picture container; what loads is drawn into a small image, so that every
// reader and pixel decoder runs. No input may crash, hang or allocate far beyond its size.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/Picture.h"
#include "platform/MemoryStream.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*AArgc, *AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TMemoryStream stream;
    stream.WriteBuffer(AData, static_cast<int64_t>(ASize));
    stream.SetPosition(0);
    TPicture picture;
    try {
        picture.LoadFromStream(stream);
    } catch (const Exception&) {
        if (picture.Graphic())
            std::abort(); // a failed load must leave nothing behind
        return 0;
    }
    QImage canvas(64, 64, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.Graphic()->Draw(painter, QPoint(0, 0));
    return 0;
}
