// Base64 coders beside memcpy of the same size, in one run: bytes per second of input.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "coding/MimeEncoder.h"
#include "platform/MemoryStream.h"

namespace {

std::vector<unsigned char> RandomBytes(size_t ACount)
{
    std::vector<unsigned char> bytes(ACount);
    std::mt19937_64 random(ACount);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

void Memcpy(benchmark::State& AState)
{
    const auto source = RandomBytes(static_cast<size_t>(AState.range(0)));
    std::vector<unsigned char> destination(source.size());
    for (auto _ : AState) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * AState.range(0));
}

// The stream form: read the source, encode, write the destination.
void EncodeStream(benchmark::State& AState)
{
    const auto bytes = RandomBytes(static_cast<size_t>(AState.range(0)));
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream destination;
    for (auto _ : AState) {
        source.SetPosition(0);
        destination.SetPosition(0);
        encoder.Encode(source, destination, -1);
        benchmark::DoNotOptimize(destination.Memory());
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * AState.range(0));
}

// The text form the program uses, 8-bit mapping to 16-bit characters included.
void EncodeText(benchmark::State& AState)
{
    const auto bytes = RandomBytes(static_cast<size_t>(AState.range(0)));
    TMemoryStream source;
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    TIdEncoderMIME encoder(nullptr);
    for (auto _ : AState) {
        source.SetPosition(0);
        String text = encoder.Encode(source);
        benchmark::DoNotOptimize(text.data());
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * AState.range(0));
}

} // namespace

#define SIZES Arg(1 << 10)->Arg(1 << 20)->Arg(10 << 20)
BENCHMARK(Memcpy)->SIZES;
BENCHMARK(EncodeStream)->SIZES;
BENCHMARK(EncodeText)->SIZES;

BENCHMARK_MAIN();
