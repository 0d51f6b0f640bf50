#include "translations/Translated.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace {

String FromQt(const QString& AText)
{
    return String(reinterpret_cast<const char16_t*>(AText.utf16()), static_cast<size_t>(AText.size()));
}

} // namespace

String Translated(const char* AContext, const char* ASource)
{
    return FromQt(QCoreApplication::translate(AContext, ASource));
}

String Translated(const char* AContext, const char* ASource, const char* ADisambiguation, int64_t ACount)
{
    // Only the form is chosen by the count, which the text takes as an argument: a count past
    // int's range is many all the same.
    const int count = static_cast<int>(std::min<int64_t>(ACount, std::numeric_limits<int>::max()));
    return FromQt(QCoreApplication::translate(AContext, ASource, ADisambiguation, count));
}

String Filled(std::u16string_view AFormat, std::initializer_list<String> AArguments)
{
    String filled;
    filled.reserve(AFormat.size());
    for (size_t i = 0; i < AFormat.size(); ++i) {
        const size_t argument = i + 1 < AFormat.size() ? static_cast<size_t>(AFormat[i + 1] - u'1') : AArguments.size();
        if (AFormat[i] == u'%' && argument < AArguments.size() && argument < 9) {
            filled += AArguments.begin()[argument];
            ++i;
        } else {
            filled += AFormat[i];
        }
    }
    return filled;
}
