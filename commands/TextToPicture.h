#pragma once
#include "commands/MainView.h"

// Decodes AString leniently into APicture; true when the picture then holds a picture. Errors of
// loading pass on, the picture unchanged.
bool Base64ToPicture(std::u16string_view AString, TPicture& APicture);

// Memo1's text as a picture: shown in Image1, saved as temp.png in its own encoding, the program
// folder opened; "转换出错." when no picture results.
void TextToPicture(TMainView& AView);
