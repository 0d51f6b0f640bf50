#pragma once
// A shell for tests: it opens nothing and records every request in order.
#include <vector>

#include "platform/Shell.h"

class TRecordingShell : public TShell {
public:
    struct TRequest {
        enum TKind { Folder, Address } Kind;
        String Target;
        bool operator==(const TRequest&) const = default;
    };

    void OpenFolder(const String& AFolder) override { Requests.push_back({TRequest::Folder, AFolder}); }
    void OpenAddress(const String& AAddress) override { Requests.push_back({TRequest::Address, AAddress}); }

    std::vector<TRequest> Requests;
};
