#pragma once
#include "commands/MainView.h"

// Memo1's Base64 text, decoded strictly, written unexamined to temp.png in the program folder,
// which is then opened in the file manager; nothing happens for fewer than 2 decoded bytes.
void TextToFile(TMainView& AView);

// The bytes of Base64 text as the command above decodes it: strictly, without the characters of
// code 32 or below at either end; appended to ABytes. The same for the text's bytes.
void DecodeStrictly(std::u16string_view AText, TStream& ABytes);
void DecodeStrictly(std::string_view AText, TStream& ABytes);

// The file both decoding commands write, in the program folder.
String TempPngPath(TMainView& AView);
