#pragma once
// Visual styles travel with the program as resources and are chosen by name.
#include "platform/Exception.h"

class EStyleNotFound : public Exception {
    using Exception::Exception;
};

// Applies the named style to the whole application; fails with "Style '%s' not found".
void SetStyle(const String& AName);
