#pragma once
#include "commands/MainView.h"

// The user picks a file; its exact bytes become one line of Base64 text in Memo1.
void PictureFileToText(TMainView& AView);

// The same for a file chosen some other way, such as dropped onto the window.
void FileToText(TMainView& AView, const String& AFileName);
