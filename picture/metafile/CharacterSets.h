#pragma once
// The character sets a metafile's fonts name: the code page their 8-bit text is written in, and
// for the symbol set the Unicode characters its codes show.
#include <QByteArrayView>
#include <QString>
#include <vector>

// The set of fonts whose codes are symbols, not letters of a code page.
constexpr unsigned SymbolCharSet = 2;

// 8-bit text of a font of ACharSet as Unicode, by the set's code page (the desktop's Western one
// for the default and unknown sets; byte for byte for the symbol set). ADx, when not empty, holds
// an advance per byte and becomes one per character: a character of two bytes advances by both.
QString DecodeCharacterSet(QByteArrayView ABytes, unsigned ACharSet, std::vector<double>& ADx);

// The character a character of text in AFace stands for, to be drawn in a face with Unicode
// characters: in the symbol set, and anywhere in the private range U+F020 to U+F0FF where symbol
// fonts' codes are also written, what the Symbol font's code shows (the Greek letters and
// mathematical signs in place of the Latin ones); in pictograph faces (Wingdings, MT Extra) the
// picture's character where one is published, else the code itself; any other character is
// itself.
char32_t ShownCharacter(char16_t AChar, const QString& AFace, bool ASymbolSet);

// The code (0x20 to 0xFF) a character is drawn by in a symbol-encoded face: itself below 0x100,
// its place in the private range, or the Symbol font's code that shows it; 0 where none does.
char16_t SymbolCode(char16_t AChar);
