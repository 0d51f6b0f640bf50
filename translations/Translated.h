#pragma once
// The program's texts in the language of the installed translation. lupdate reads Translated as
// QCoreApplication::translate (-tr-function-alias), so its context and text must be literals.
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/String.h"

// ASource (Chinese, UTF-8) translated in AContext; ASource itself where there is no translation.
String Translated(const char* AContext, const char* ASource);
// The same for a text about ACount things, whose translation has a form for one and for more;
// ADisambiguation is null unless two equal texts need telling apart.
String Translated(const char* AContext, const char* ASource, const char* ADisambiguation, int64_t ACount);
// AFormat with each %1 to %9 replaced by that argument, in one pass, so that a translation can
// put them in its own order and an argument's own "%1" stays as it is.
String Filled(std::u16string_view AFormat, std::initializer_list<String> AArguments);
