/*
 * Checks that TImage draws its picture centred at natural size and keeps the last good picture
 * when a load fails. It also checks that a drawing error is reported after the paint, through
 * OnErrorReport. Load feeds raw bytes through a memory stream into the view's Picture.
 * TFailingGraphic is registered as a picture kind so Draw can throw on demand, and its static
 * counter shows how often drawing is tried.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <cstring>
#include <new>

#include "common/PictureBytes.h"
#include "picture/FileFormats.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"
#include "ui/ImageView.h"

namespace {

QByteArray BitmapFile(int AWidth, int AHeight, QColor AColour)
{
    return PictureBytes(Filled(QSize(AWidth, AHeight), AColour), "BMP");
}

// Writing leaves the position at the end, so it is reset to 0 for the load to read from the first
// byte.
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
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view)->role(), QAccessible::Graphic);

    // In the 100×60 view, the 10×6 picture is centred with its top left at ((100−10)/2, (60−6)/2)
    // = (45, 27). So (44, 30) lies just left of it and (50, 26) just above it.
    Load(*view, BitmapFile(10, 6, Qt::red));
    QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(45, 27), QColor(Qt::red)); // the picture's top left corner
    EXPECT_NE(shown.pixelColor(44, 30), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(50, 26), QColor(Qt::red));
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Bitmap, 10 × 6 pixels"));

    // Only the PNG signature, with no image data after it: the load throws and the red picture
    // stays shown and described.
    EXPECT_THROW(Load(*view, QByteArray("\x89PNG\r\n\x1a\n", 8)), Exception);
    shown = view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(50, 30), QColor(Qt::red));
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Bitmap, 10 × 6 pixels"));

    // Empty bytes do not throw; they load an empty bitmap that draws nothing red.
    Load(*view, QByteArray());
    EXPECT_EQ(view->accessibleDescription(), QStringLiteral("Empty bitmap"));
    EXPECT_NE(view->grab().toImage().pixelColor(50, 30), QColor(Qt::red));
}

namespace {

// A picture kind whose drawing always runs out of memory; its data starts "FAIL".
class TFailingGraphic : public TGraphic {
public:
    static bool CanLoadFromStream(TStream& AStream)
    {
        unsigned char start[4] = {};
        const int64_t position = AStream.Position();
        // Reads the four leading bytes, then restores the position so the chosen loader starts
        // where the detection started.
        const bool mine = AStream.Read(start, 4) == 4 && std::memcmp(start, "FAIL", 4) == 0;
        AStream.SetPosition(position);
        return mine;
    }
    void LoadFromStream(TStream&) override {}
    int Width() const override { return 10; }
    int Height() const override { return 10; }
    QString KindName() const override { return QStringLiteral("failing picture"); }
    void Draw(QPainter&, QPoint) override
    {
        ++Draws;
        throw std::bad_alloc();
    }
    // Static, so it counts draws across every instance the factory creates.
    static inline int Draws = 0;
};

// Pairs the detector with a factory, the form TFileFormatsList takes for a picture kind.
const TGraphicClass FailingClass = {&TFailingGraphic::CanLoadFromStream, [] { return std::unique_ptr<TGraphic>(new TFailingGraphic); }};

} // namespace

// An error while drawing ends in the report once the paint is over, not in the event loop; the
// view draws nothing for that picture, does not try again on every repaint, and stays usable.
TEST(ImageViewTest, AnErrorWhileDrawingIsReportedAfterThePaintAndTheViewStaysUsable)
{
    // Registers under "fail" in the shared list; the test does not remove it.
    TFileFormatsList::Instance().Add(u"fail", u"Failing pictures", FailingClass);
    QWidget window;
    window.resize(200, 200);
    auto* view = new TImage(&window);
    view->setGeometry(0, 0, 100, 60);
    std::vector<String> reports;
    view->OnErrorReport = [&](const String& AMessage) { reports.push_back(AMessage); };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Load(*view, QByteArray("FAIL"));
    view->grab();
    // Two grabs but one draw: after the failure the view stops drawing that picture instead of
    // retrying on each paint.
    view->grab();
    EXPECT_EQ(TFailingGraphic::Draws, 1);
    EXPECT_TRUE(reports.empty()); // not from inside the paint
    // The report waits in the event queue, so it arrives only when events are processed, with the
    // bad_alloc mapped to "Out of memory".
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, std::vector<String> {u"Out of memory"});

    // Loading a new picture clears the failed state, and drawing works again.
    Load(*view, BitmapFile(10, 6, Qt::red));
    EXPECT_EQ(view->grab().toImage().pixelColor(50, 30), QColor(Qt::red));
}
