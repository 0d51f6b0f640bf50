/*
 * Fills the record once. The lambdas fix access's mode to W_OK and give the variadic open the
 * record's three-argument form.
 */
#include "platform/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

const TFileCalls& SystemFileCalls()
{
    static const TFileCalls calls {
        [](const char* APath) { return ::access(APath, W_OK); },
        [](const char* APath, int AFlags, mode_t AMode) { return ::open(APath, AFlags, AMode); },
        ::write,
        ::close,
        ::rename,
        ::unlink,
    };
    return calls;
}
