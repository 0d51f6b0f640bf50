/*
 * Checks that a picture preview asks an allowance before decoding, and that a shared budget counts
 * every picture an open read has been granted until that read is destroyed.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "inspect/PicturePreview.h"

namespace {

std::string Png(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

} // namespace

TEST(PicturePreviewTest, TheRasterReaderReadsOnlyWhatTheAllowanceGrants)
{
    for (const bool grant : {false, true}) {
        SCOPED_TRACE(grant);
        QSize asked;
        // The allowance is asked with the picture's own size, not the 240 × 180 box. When it
        // refuses, the image stays null and the caption says the picture could not be read.
        const TPreview preview = PreviewPicture(Png(30, 20), QSize(240, 180), [&](QSize ASize, int64_t) {
            asked = ASize;
            return grant;
        });
        EXPECT_EQ(asked, QSize(30, 20));
        EXPECT_EQ(preview.Image.isNull(), !grant);
        EXPECT_EQ(preview.Caption, grant ? u"PNG 30 × 20" : u"PNG：读不出图片");
    }
}

TEST(PicturePreviewTest, ReadsShareOneBudgetUntilTheyEnd)
{
    constexpr int64_t BytesPerPixel = 8;
    // 10000 × 3750 × 8 is 300,000,000 and 5000 × 5000 × 8 is 200,000,000, so the expectations put
    // the cap at 500,000,000 or more but below 600,000,000.
    const QSize large(10000, 3750); // 300 MB at 8 bytes a pixel
    const QSize small(5000, 5000);  // 200 MB
    TPreviewBudget budget;
    {
        const TPreviewBudget::TRead first(budget);
        ASSERT_TRUE(first.Allowance()(large, BytesPerPixel));
        const TPreviewBudget::TRead second(budget);
        EXPECT_FALSE(second.Allowance()(large, BytesPerPixel));
        EXPECT_TRUE(second.Allowance()(small, BytesPerPixel));
        EXPECT_EQ(budget.InUse(), 500 * 1000 * 1000);
        EXPECT_FALSE(first.Allowance()(small, BytesPerPixel)); // a read's second picture counts too
    }
    EXPECT_EQ(budget.InUse(), 0);
    const TPreviewBudget::TRead later(budget);
    EXPECT_TRUE(later.Allowance()(large, BytesPerPixel));
    EXPECT_FALSE(later.Allowance()(QSize(-1, 5), BytesPerPixel));
}
