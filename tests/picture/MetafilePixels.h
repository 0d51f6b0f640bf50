#pragma once
// Metafiles drawn at their own size on white, and what tests look for in the pixels.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>

#include "PictureFiles.h"
#include "common/PictureBytes.h"

inline const QColor Red(255, 0, 0), Blue(0, 0, 255), White(255, 255, 255);

inline QImage Play(const TFile& AFile)
{
    TPicture picture;
    EXPECT_EQ(LoadInto(picture, AFile), u"");
    return picture.Graphic() ? Drawn(*picture.Graphic()) : QImage();
}

inline bool Near(QColor A, QColor B)
{
    return std::abs(A.red() - B.red()) < 16 && std::abs(A.green() - B.green()) < 16 && std::abs(A.blue() - B.blue()) < 16;
}

inline int DarkPixels(const QImage& AImage, QRect AArea)
{
    int dark = 0;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x)
            dark += qGray(AImage.pixel(x, y)) < 128;
    return dark;
}

// The pixels whose greys differ by more than a third of the scale.
inline int StronglyDiffering(const QImage& A, const QImage& B)
{
    int differing = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            differing += std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > 85;
    return differing;
}
