#pragma once
// The one crossing between the program's text and Qt's.
#include <QString>

#include "platform/String.h"

QString ToQString(const String& AText);
String FromQString(const QString& AText);
