#pragma once
// The inspector's paths on hostile input, through the window's own classes: the preview of every
// crafted kind, the same bytes pasted from the clipboard, and 50 MB texts pasted into Memo1's text
// area, inspected with every finding and picture awaited, repaired, copied three ways and saved.
#include <functional>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "platform/String.h"

struct THostileCase {
    std::string Name;
    std::function<TFile()> Make;
    // Runs the case on what Make made; answers what came of it.
    std::function<String(const TFile&)> Run;
};

std::vector<THostileCase> InspectorCases();
