#pragma once
#include "platform/String.h"

// The folder that holds the running executable, without a trailing separator.
String ProgramFolder();
