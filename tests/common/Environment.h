#pragma once
// Sets an environment variable for the scope, or unsets it where given no value, and puts back what
// it was.
#include <cstdlib>
#include <optional>
#include <string>

class TEnvironment {
public:
    TEnvironment(const char* AName, const std::optional<std::string>& AValue)
        : FName(AName)
    {
        if (const char* old = std::getenv(AName))
            FOld = old;
        Set(AValue);
    }
    ~TEnvironment() { Set(FOld); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& AValue)
    {
        if (AValue)
            ::setenv(FName, AValue->c_str(), 1);
        else
            ::unsetenv(FName);
    }

    const char* FName;
    std::optional<std::string> FOld;
};
