#pragma once
// The command line: "tessaly encode|decode|inspect ...", "--help" and "--version", run without
// a display.

// Whether the arguments ask for the command line rather than the window: a command or an option
// first, or anything but no argument or one existing file (which the window opens).
bool WantsCommandLine(int argc, char* argv[]);

// Runs the command line as the program's whole life; its exit status.
int RunCommandLine(int argc, char* argv[]);
