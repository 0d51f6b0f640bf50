#pragma once
// The one crossing between the program's text and Qt's.
#include <QString>
#include <string_view>

#include "platform/String.h"

QString ToQString(const String& AText);
String FromQString(const QString& AText);
// The characters of AText where they lie, for as long as AText is there unchanged.
std::u16string_view StringView(const QString& AText);
