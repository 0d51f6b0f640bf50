#include "coding/Base64Encoding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "coding/Base64Kernels.h"
#include "coding/InPlace.h"
#include "platform/MemoryStream.h"

namespace {

constexpr unsigned char NoValue = 0xFF;
// Blocks of a padded copy the vector loops take in one step at any level.
constexpr size_t PaddedBlocks = 16;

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

namespace {

// The state machine, one character value at a time.
struct TSteps {
    unsigned Step;
    unsigned Pending; // kept here, not in the output: only whole bytes are output
    unsigned char* Out;

    void Take(unsigned AValue)
    {
        switch (Step) {
        case 0:
            Pending = (AValue & 0x3F) << 2;
            Step = 1;
            break;
        case 1:
            *Out++ = static_cast<unsigned char>(Pending | (AValue & 0x30) >> 4);
            Pending = (AValue & 0x0F) << 4;
            Step = 2;
            break;
        case 2:
            *Out++ = static_cast<unsigned char>(Pending | (AValue & 0x3C) >> 2);
            Pending = (AValue & 0x03) << 6;
            Step = 3;
            break;
        default:
            *Out++ = static_cast<unsigned char>(Pending | (AValue & 0x3F));
            Step = 0;
            break;
        }
    }

    // Bytes of which some have no value: four valid ones in a row at a group's start make three
    // bytes at once, the others go one at a time.
    void TakeBytes(const unsigned char* AInput, size_t ACount)
    {
        size_t i = 0;
        while (i < ACount) {
            if (Step == 0 && i + 4 <= ACount) {
                const unsigned v0 = Values[AInput[i]], v1 = Values[AInput[i + 1]], v2 = Values[AInput[i + 2]], v3 = Values[AInput[i + 3]];
                if (((v0 | v1 | v2 | v3) & 0xC0) == 0) { // NoValue has the top bits set
                    Out[0] = static_cast<unsigned char>(v0 << 2 | v1 >> 4);
                    Out[1] = static_cast<unsigned char>(v1 << 4 | v2 >> 2);
                    Out[2] = static_cast<unsigned char>(v2 << 6 | v3);
                    Out += 3;
                    i += 4;
                    continue;
                }
            }
            const unsigned v = Values[AInput[i++]];
            if (v != NoValue)
                Take(v);
        }
    }
};

} // namespace

int TBase64Encoding::DecodeChunk(const unsigned char* AInput, int ACount, unsigned char* AOutput, TState& AState)
{
    TSteps steps {AState.Step, AState.Pending, AOutput};
    // With vector instructions, blocks of characters alone at the start of a group are decoded
    // straight from the input; after them the characters are gathered out of the blanks, line
    // breaks and other bytes around them, and then decoded a block at a time.
    const TBase64Kernels& kernels = Base64Kernels();
    const bool vectors = ACount <= ViewPieceSize;
    size_t start = 0;
    if (vectors && steps.Step == 0) {
        const size_t blocks = kernels.DecodeCharacterBlocks(AInput, static_cast<size_t>(ACount) / 4, steps.Out);
        steps.Out += 3 * blocks;
        start = 4 * blocks;
    }
    unsigned char kept[ViewPieceSize + 64];
    size_t keptCount = 0;
    const size_t looked = vectors ? start + kernels.KeepCharacters(AInput + start, static_cast<size_t>(ACount) - start, kept, keptCount) : 0;
    size_t i = 0;
    for (; i < keptCount && steps.Step != 0; ++i)
        steps.Take(Values[kept[i]]);
    const size_t blocks = kernels.DecodeBlocks(kept + i, (keptCount - i) / 4, steps.Out);
    steps.Out += 3 * blocks;
    i += 4 * blocks;
    // The whole blocks the vector loop left, too few for it, through it once more from a padded
    // copy: lines of 76 characters leave some in every chunk.
    if (const size_t rest = (keptCount - i) / 4; rest > 0) {
        unsigned char padded[PaddedBlocks * 4];
        unsigned char decoded[PaddedBlocks * 3 + 16];
        std::memset(padded, 'A', sizeof padded);
        std::memcpy(padded, kept + i, 4 * rest);
        const size_t done = std::min(rest, kernels.DecodeBlocks(padded, PaddedBlocks, decoded));
        std::memcpy(steps.Out, decoded, 3 * done);
        steps.Out += 3 * done;
        i += 4 * done;
    }
    steps.TakeBytes(kept + i, keptCount - i);
    steps.TakeBytes(AInput + looked, static_cast<size_t>(ACount) - looked);
    AState.Step = static_cast<unsigned char>(steps.Step);
    AState.Pending = static_cast<unsigned char>(steps.Pending);
    return static_cast<int>(steps.Out - AOutput);
}

int64_t TBase64Encoding::DoDecode(TStream& AInput, TStream& AOutput) const
{
    if (&AInput == &AOutput) {
        // The rest is read whole before anything is written after it, over what follows.
        const int64_t count = std::max<int64_t>(0, AInput.Size() - AInput.Position());
        TMemoryStream source;
        AInput.ReadBuffer(source.WriteRoom(count), count);
        source.SetPosition(0);
        return DoDecode(source, AOutput);
    }
    TState state;
    int64_t available = 0;
    if (const unsigned char* view = AInput.ReadView(available)) {
        // The rest read in place, decoded a piece at a time into room asked for once: the
        // destination grows once, not piece by piece.
        TOutputBytes output(AOutput, available / 4 * 3 + 3); // 3 bytes a group, the last one's too
        unsigned char* out = output.Data();
        for (int64_t at = 0; at < available; at += ViewPieceSize) {
            const int n = static_cast<int>(std::min<int64_t>(available - at, ViewPieceSize));
            out += DecodeChunk(view + at, n, out, state);
        }
        AInput.Seek(available, TSeekOrigin::soCurrent);
        output.Finish(out - output.Data());
        return out - output.Data();
    }
    unsigned char buffer[ChunkSize];
    int64_t total = 0;
    for (;;) {
        const int n = static_cast<int>(AInput.Read(buffer, ChunkSize));
        if (n <= 0)
            break;
        TOutputBytes output(AOutput, n * 3 / 4 + 1);
        const int m = DecodeChunk(buffer, n, output.Data(), state);
        output.Finish(m);
        total += m;
    }
    return total;
}

void DecodeBase64Stream(TStream& AInput, TStream& AOutput)
{
    TNetEncoding::Base64().Decode(AInput, AOutput);
}
