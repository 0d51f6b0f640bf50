#include "ui/QtString.h"

// Converts between String and QString by copying UTF-16 code units as they are; StringView borrows
// the QString's buffer without copying.
QString ToQString(const String& AText)
{
    return QString(reinterpret_cast<const QChar*>(AText.data()), static_cast<qsizetype>(AText.size()));
}

String FromQString(const QString& AText)
{
    return String(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

std::u16string_view StringView(const QString& AText)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}
