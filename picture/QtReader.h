#pragma once
// Pictures read with Qt's image readers, within the pixel budget.
#include <QImage>
#include <cstddef>
#include <cstdint>

// The picture in the bytes, in the reader's format (any when AFormat is null); a null image when
// it is unreadable, or has more than AMaxPixels pixels or more than the budget allows.
QImage ReadWithQt(const unsigned char* AData, size_t ASize, const char* AFormat, int64_t AMaxPixels);
