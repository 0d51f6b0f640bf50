// Any bytes through the streaming decoder, at every vector level the machine has, read in place
// and in reads of sizes the input itself chooses, must give exactly what the rules, applied a byte
// at a time to the whole input, give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ReferenceCoders.h"
#include "coding/Base64Encoding.h"
#include "coding/SimdLevel.h"
#include "platform/MemoryStream.h"

namespace {

// Short reads whose sizes come from the data, so that chunk borders fall anywhere.
class TShortReads : public TMemoryStream {
public:
    explicit TShortReads(uint8_t ASeed) : FSeed(ASeed | 1) {}
    int64_t Read(void* ABuffer, int64_t ACount) override
    {
        FSeed = static_cast<uint8_t>(FSeed * 29 + 7);
        return TMemoryStream::Read(ABuffer, std::min<int64_t>(ACount, 1 + FSeed * 5));
    }
    const unsigned char* ReadView(int64_t& ACount) override { return TStream::ReadView(ACount); } // reads go through Read

private:
    uint8_t FSeed;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    const std::string text(reinterpret_cast<const char*>(AData), ASize);
    const std::string expected = ReferenceStreamDecode(text);
    for (const TSimdLevel level : AvailableSimdLevels()) {
        SetSimdLevel(level);
        TShortReads shortReads(ASize > 0 ? AData[0] : 0);
        TMemoryStream inPlace;
        for (TMemoryStream* input : {static_cast<TMemoryStream*>(&shortReads), &inPlace}) {
            input->WriteBuffer(AData, static_cast<int64_t>(ASize));
            input->SetPosition(0);
            TMemoryStream output;
            DecodeBase64Stream(*input, output);
            const std::string actual(reinterpret_cast<const char*>(output.Memory()), static_cast<size_t>(output.Size()));
            if (actual != expected || input->Position() != input->Size())
                std::abort();
        }
    }
    return 0;
}
