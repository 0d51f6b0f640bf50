#pragma once
// The command line's commands, each given its arguments after the program's name (the command's
// name first) and answering the exit status.
#include <QStringList>

int EncodeCommand(const QStringList& AArguments);
int DecodeCommand(const QStringList& AArguments);
int InspectCommand(const QStringList& AArguments);
int ShrinkCommand(const QStringList& AArguments);
