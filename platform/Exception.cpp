#include "platform/Exception.h"

#include <cstring>

Exception::Exception(String AMessage)
    : FMessage(std::move(AMessage))
    , FUtf8(StringToUtf8(FMessage))
{
}

String SystemErrorText(int AErrorCode)
{
    char buffer[256];
    // The GNU variant may return a static text instead of filling the buffer.
    const char* text = strerror_r(AErrorCode, buffer, sizeof buffer);
    return Utf8ToString(text);
}
