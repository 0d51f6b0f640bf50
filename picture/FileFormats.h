#pragma once
// The registry of picture kinds: extension, description and kind, in the order they were added:
// every kind's entries are in its table, whichever of them the program links.
#include <vector>

#include "picture/Graphic.h"
#include "platform/String.h"

struct TFileFormat {
    String Extension;
    String Description;
    const TGraphicClass* GraphicClass;
};

class TFileFormatsList {
public:
    // Built on first use and kept until the program ends.
    static TFileFormatsList& Instance();

    void Add(const String& AExtension, const String& ADescription, const TGraphicClass& AClass);
    const std::vector<TFileFormat>& Entries() const { return FEntries; }

private:
    TFileFormatsList();
    std::vector<TFileFormat> FEntries;
};
