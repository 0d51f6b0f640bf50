#pragma once
#include "commands/MainView.h"

// Memo1's Base64 text, decoded strictly, written unexamined to temp.png in the program folder,
// which is then opened in the file manager; nothing happens for fewer than 2 decoded bytes.
void TextToFile(TMainView& AView);

// The file both decoding commands write, in the program folder.
String TempPngPath(TMainView& AView);
