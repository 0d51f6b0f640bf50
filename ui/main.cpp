#include "cli/CommandLine.h"
#include "ui/Window.h"

// A command, an option or more than one file name: the command line, without a display;
// otherwise the window.
int main(int argc, char* argv[])
{
    return WantsCommandLine(argc, argv) ? RunCommandLine(argc, argv) : RunWindow(argc, argv);
}
