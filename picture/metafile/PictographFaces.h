#pragma once
// Pictograph faces that desktops seldom have, whose codes 0x20 to 0xFF draw pictures rather than
// letters: the Unicode characters those pictures are, where one is published for them.
#include <QString>

// The character the code ACode (0x20 to 0xFF, or its place U+F020 to U+F0FF in the private range)
// shows in the face AFace; 0 where the face is none of these or the code has no such character.
char32_t PictographCharacter(char16_t ACode, const QString& AFace);

// Whether AFace is a pictograph face: its codes are never letters of a code page.
bool IsPictographFace(const QString& AFace);
