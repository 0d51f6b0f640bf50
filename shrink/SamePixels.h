#pragma once
// The proof every shrinker gives: both pictures decoded by a reader independent of the shrinker
// and compared pixel for pixel, alpha included.
#include <QImage>

#include <functional>
#include <optional>
#include <string_view>

#include "platform/String.h"

// A picture's pixels, as ARGB32 or, where its samples have more than 8 bits, RGBA64; a null image
// where it cannot be read within the pixel budget.
using TPixelReader = std::function<QImage(std::string_view ABytes)>;

// A PNG picture's pixels through Qt's bounded reader.
QImage PngPixels(std::string_view ABytes);

// None where both have the same pixels, else what differs.
std::optional<String> PixelDifference(std::string_view AOriginal, std::string_view AShrunk, const TPixelReader& ARead = PngPixels);
std::optional<String> ImageDifference(const QImage& AOriginal, const QImage& AShrunk);
