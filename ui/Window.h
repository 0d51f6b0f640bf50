#pragma once
// The program as a window: the main window shown until it closes, with the Base64 of the file
// named by the one argument, when there is one, in its text area.

// The exit status.
int RunWindow(int argc, char* argv[]);
