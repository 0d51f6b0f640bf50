#include "coding/Base64Encoding.h"

#include <array>
#include <atomic>

namespace {

constexpr unsigned char NoValue = 0xFF;

// Only "+" to "z" have values; "=" and every other byte have none and are skipped.
constexpr std::array<unsigned char, 256> Values = [] {
    std::array<unsigned char, 256> values {};
    values.fill(NoValue);
    for (int c = 'A'; c <= 'Z'; ++c)
        values[c] = static_cast<unsigned char>(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c)
        values[c] = static_cast<unsigned char>(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = static_cast<unsigned char>(c - '0' + 52);
    values['+'] = 62;
    values['/'] = 63;
    return values;
}();

std::atomic<const TNetEncoding*> SharedBase64 {nullptr};

// Releases the shared instance when the program ends.
struct TSharedRelease {
    ~TSharedRelease() { delete SharedBase64.exchange(nullptr); }
} SharedRelease;

} // namespace

const TNetEncoding& TNetEncoding::Base64()
{
    const TNetEncoding* shared = SharedBase64.load(std::memory_order_acquire);
    if (shared)
        return *shared;
    const TNetEncoding* mine = new TBase64Encoding;
    if (SharedBase64.compare_exchange_strong(shared, mine, std::memory_order_acq_rel, std::memory_order_acquire))
        return *mine;
    delete mine; // another thread published its own first
    return *shared;
}

int TBase64Encoding::DecodeChunk(const unsigned char* AInput, int ACount, unsigned char* AOutput, TState& AState)
{
    unsigned char* out = AOutput;
    unsigned step = AState.Step;
    unsigned pending = AState.Pending; // kept here, not in the output: only whole bytes are output
    int i = 0;
    while (i < ACount) {
        // Four characters in a row that all have values make three bytes at once.
        if (step == 0 && i + 4 <= ACount) {
            const unsigned v0 = Values[AInput[i]], v1 = Values[AInput[i + 1]], v2 = Values[AInput[i + 2]], v3 = Values[AInput[i + 3]];
            if (((v0 | v1 | v2 | v3) & 0xC0) == 0) { // NoValue has the top bits set
                out[0] = static_cast<unsigned char>(v0 << 2 | v1 >> 4);
                out[1] = static_cast<unsigned char>(v1 << 4 | v2 >> 2);
                out[2] = static_cast<unsigned char>(v2 << 6 | v3);
                out += 3;
                i += 4;
                continue;
            }
        }
        const unsigned v = Values[AInput[i++]];
        if (v == NoValue)
            continue;
        switch (step) {
        case 0:
            pending = (v & 0x3F) << 2;
            step = 1;
            break;
        case 1:
            *out++ = static_cast<unsigned char>(pending | (v & 0x30) >> 4);
            pending = (v & 0x0F) << 4;
            step = 2;
            break;
        case 2:
            *out++ = static_cast<unsigned char>(pending | (v & 0x3C) >> 2);
            pending = (v & 0x03) << 6;
            step = 3;
            break;
        default:
            *out++ = static_cast<unsigned char>(pending | (v & 0x3F));
            step = 0;
            break;
        }
    }
    AState.Step = static_cast<unsigned char>(step);
    AState.Pending = static_cast<unsigned char>(pending);
    return static_cast<int>(out - AOutput);
}

int64_t TBase64Encoding::DoDecode(TStream& AInput, TStream& AOutput) const
{
    unsigned char input[ChunkSize];
    unsigned char output[ChunkSize * 3 / 4 + 1];
    TState state;
    int64_t total = 0;
    for (;;) {
        const auto n = static_cast<int>(AInput.Read(input, ChunkSize));
        if (n <= 0)
            break;
        const int m = DecodeChunk(input, n, output, state);
        AOutput.WriteBuffer(output, m);
        total += m;
    }
    return total;
}

void DecodeBase64Stream(TStream& AInput, TStream& AOutput)
{
    TNetEncoding::Base64().Decode(AInput, AOutput);
}
