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

// The text of a symbol font as the characters it shows: the codes of the Symbol font (the Greek
// letters and mathematical signs in place of the Latin ones), also where they are given in the
// private range U+F020 to U+F0FF; pictograph faces (Wingdings, Webdings) keep their codes.
QString SymbolCharacters(const QString& AText, const QString& AFace);
