#pragma once
// Every failure of the program is one of these, carrying the message the user is shown.
#include <exception>
#include <string>

#include "platform/String.h"

class Exception : public std::exception {
public:
    explicit Exception(String AMessage);
    const String& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    String FMessage;
    std::string FUtf8;
};

class EStreamError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};

// The system's reason for the last failed call, as the system words it.
String SystemErrorText(int AErrorCode);
