#pragma once
// The inspector's paths on hostile input, through the window's own classes: the preview of every
// crafted kind, the same bytes pasted from the clipboard, and 50 MB texts pasted into Memo1's text
// area, inspected with every finding and picture awaited, repaired, copied three ways and saved.
#include <functional>
#include <string>
#include <vector>

#include "platform/String.h"

struct TInspectorCase {
    std::string Name;
    // Runs the case, saying the size of its input; answers what came of it.
    std::function<String(size_t& AInputBytes)> Run;
};

std::vector<TInspectorCase> InspectorCases();
