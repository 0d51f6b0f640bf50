#pragma once
// Lets screen readers and other assistive tools read and edit the text areas: their whole text,
// caret, selection, insertion and deletion, through Qt's accessibility interfaces.

// Registers the text areas' accessibility with Qt; calling it again does nothing.
void InstallTextAreaAccessibility();
