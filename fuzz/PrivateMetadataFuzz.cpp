// Any bytes through the metadata reader, whole and cut short: findings or none, each with its
// text, within what the data could say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inspect/PrivateMetadata.h"

namespace {

void Require(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

// A finding is a sentence of a few words and a value shown up to a bounded length.
constexpr size_t MaxFindingCharacters = 400;

void Check(std::string_view AData)
{
    for (const TPrivateFinding& finding : PrivateMetadata(AData))
        Require(!finding.Text.empty() && finding.Text.size() <= MaxFindingCharacters);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string_view data(reinterpret_cast<const char*>(AData), ASize);
    Check(data);
    Check(data.substr(0, ASize / 2));
    return 0;
}
