#pragma once
// Every payload of a file's text, as the inspector finds and diagnoses it, with what the
// command line reports of each.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPayloadFinding {
    int64_t Line = 0;   // of the payload's start, from 1
    int64_t Column = 0; // in UTF-16 units, from 1
    QString Kind;       // the data's kind by its bytes ("PNG")
    QString MediaType;  // the type its bytes are
    std::optional<QString> DeclaredType; // a data address's, with its parameters
    int64_t Bytes = 0;
    int64_t Characters = 0; // of the text the payload takes
    QStringList Problems;   // what is wrong with the data where it stands; empty when nothing
    bool Truncated = false;
    bool Oversized = false; // decoded larger than the limit given
};

struct TFileInspection {
    std::vector<TPayloadFinding> Payloads;
    bool Capped = false; // the text holds more payloads than are looked at
};

// The file's bytes read as UTF-8 (invalid bytes replaced) into ARoom, which is kept for the next
// file; payloads decoded to more than AMaxBytes are oversized.
TFileInspection InspectText(std::string_view AUtf8, std::optional<int64_t> AMaxBytes, std::u16string& ARoom);
