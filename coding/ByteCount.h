#pragma once
// How many bytes a coder takes from a stream: what remains after the position, or ABytes when
// that is 0 or more and smaller. Counts are 32-bit, so 2 GiB or more is refused before any read.
#include <cstdint>

#include "platform/Exception.h"
#include "platform/Stream.h"

class EInputTooLarge : public Exception {
    using Exception::Exception;
};

int32_t CountBytes(TStream& ASrcStream, int32_t ABytes);
