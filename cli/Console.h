#pragma once
// What the command line says and writes: its messages on standard error, each after "tessaly: ",
// and bytes to standard output or a file in large writes.
#include <QString>
#include <string_view>

// The exit statuses every command shares.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 2; // a usage, read or write error

void Complain(const QString& AMessage);
// "FILE: cause", the cause the system's text for AErrno.
void ComplainAbout(const QString& AFileName, int AErrno);

// Writes all of ABytes to the descriptor; false after a failed write (errno tells why).
bool WriteAll(int AHandle, std::string_view ABytes);
