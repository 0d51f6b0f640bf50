#pragma once
#include "platform/String.h"

// The desktop's shell: hands a folder to the file manager or a web address to the browser.
// Requests are handed over and not followed up; whether they succeed is not reported.
class TShell {
public:
    virtual ~TShell() = default;
    virtual void OpenFolder(const String& AFolder) = 0;
    virtual void OpenAddress(const String& AAddress) = 0;
};
