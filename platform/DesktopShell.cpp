#include "platform/DesktopShell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

void StartOpener(const String& AArgument)
{
    const std::string argument = StringToUtf8(AArgument);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return;
    // Reap the opener when it ends so that no zombie stays behind; its result is not wanted.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

} // namespace

void TDesktopShell::OpenFolder(const String& AFolder)
{
    StartOpener(AFolder);
}

void TDesktopShell::OpenAddress(const String& AAddress)
{
    StartOpener(AAddress);
}
