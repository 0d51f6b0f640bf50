#pragma once
#include "platform/Shell.h"

// Starts the desktop's opener with the folder or address as its one argument, without any
// command interpreter in between, so no character of it can change what runs.
class TDesktopShell : public TShell {
public:
    void OpenFolder(const String& AFolder) override;
    void OpenAddress(const String& AAddress) override;
};
