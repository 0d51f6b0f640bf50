#pragma once
// Text as the program sees it: 16-bit code units. Converted to other forms only at the edges.
#include <initializer_list>
#include <string>
#include <string_view>

using String = std::u16string;

String Utf8ToString(std::string_view AText);
std::string StringToUtf8(const String& AText);

// Replaces each "%s" of AFormat by the next argument, in order; extra "%s" stay as they are.
String Format(const String& AFormat, std::initializer_list<String> AArgs);
