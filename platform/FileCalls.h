#pragma once
// The system calls by which the file layer creates, writes and replaces files, gathered in one
// record so that tests can make any of them fail.
#include <sys/types.h>

struct TFileCalls {
    // Whether the file at the path may be written, as access(2) answers with W_OK.
    int (*Writable)(const char* APath);
    int (*Open)(const char* APath, int AFlags, mode_t AMode);
    ssize_t (*Write)(int AHandle, const void* ABuffer, size_t ACount);
    int (*Close)(int AHandle);
    int (*Rename)(const char* AFrom, const char* ATo);
    int (*Unlink)(const char* APath);
};

// The system's own calls.
const TFileCalls& SystemFileCalls();
