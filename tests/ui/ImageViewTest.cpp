#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QTest>

#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "ui/ImageView.h"

namespace {

QByteArray BitmapFile(int AWidth, int AHeight, QColor AColour)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void Load(TImage& AImage, const QByteArray& ABytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(ABytes.constData(), ABytes.size());
    stream.SetPosition(0);
    AImage.Picture().LoadFromStream(stream);
}

} // namespace

TEST(ImageViewTest, DrawsItsPictureCentredAtItsOwnSizeAndKeepsItAfterARefusal)
{
    QWidget window;
    window.resize(200, 200);
    auto* view = new TImage(&window);
    view->setGeometry(0, 0, 100, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(view->Description(), QStringLiteral("No picture"));

    Load(*view, BitmapFile(10, 6, Qt::red));
    QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(45, 27), QColor(Qt::red)); // the picture's top left corner
    EXPECT_NE(shown.pixelColor(44, 30), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(50, 26), QColor(Qt::red));
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Bitmap, 10 × 6 pixels"));

    EXPECT_THROW(Load(*view, QByteArray("\x89PNG\r\n\x1a\n", 8)), Exception);
    shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Bitmap, 10 × 6 pixels"));

    Load(*view, QByteArray());
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Empty bitmap"));
    EXPECT_NE(view->grab().toImage().pixelColor(50, 30), QColor(Qt::red));
}
