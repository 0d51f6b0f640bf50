// Base64 coders beside memcpy of the same size, in one run: bytes per second of input (of text,
// for the decoders).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "coding/Base64Encoding.h"
#include "coding/MimeDecoder.h"
#include "coding/MimeEncoder.h"
#include "coding/SimdLevel.h"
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
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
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

// Base64 text of random bytes: 10 MB of text, as one line or in lines of 76 characters.
std::string Base64Text(size_t ATextSize, bool ALines)
{
    TMemoryStream source;
    const auto bytes = RandomBytes(ATextSize / 4 * 3);
    source.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    source.SetPosition(0);
    TIdEncoderMIME encoder(nullptr);
    TMemoryStream encoded;
    encoder.Encode(source, encoded, -1);
    const std::string line(reinterpret_cast<const char*>(encoded.Memory()), static_cast<size_t>(encoded.Size()));
    if (!ALines)
        return line;
    std::string text;
    for (size_t i = 0; i < line.size(); i += 76)
        text += line.substr(i, 76) + "\r\n";
    return text;
}

// The stream form of the strict decoder, as the text form calls it.
void StrictDecode(benchmark::State& AState)
{
    const std::string text = Base64Text(static_cast<size_t>(AState.range(0)), false);
    TMemoryStream source;
    source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    TIdDecoderMIME decoder(nullptr);
    TMemoryStream destination;
    decoder.DecodeBegin(destination);
    for (auto _ : AState) {
        source.SetPosition(0);
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
        decoder.Decode(source, -1);
        benchmark::DoNotOptimize(destination.Memory());
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(text.size()));
}

void StreamDecode(benchmark::State& AState, bool ALines)
{
    const std::string text = Base64Text(static_cast<size_t>(AState.range(0)), ALines);
    TMemoryStream source;
    source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    TMemoryStream destination;
    for (auto _ : AState) {
        source.SetPosition(0);
        destination.SetSize(0); // keeps its memory, as a stream written anew would grow it
        DecodeBase64Stream(source, destination);
        benchmark::DoNotOptimize(destination.Memory());
    }
    AState.SetBytesProcessed(static_cast<int64_t>(AState.iterations()) * static_cast<int64_t>(text.size()));
}

void StreamDecodeOneLine(benchmark::State& AState)
{
    StreamDecode(AState, false);
}

void StreamDecodeLines76(benchmark::State& AState)
{
    StreamDecode(AState, true);
}

// The console's report, keeping each 10 MB run's rate for the budgets.
class TBudgetReporter : public benchmark::ConsoleReporter {
public:
    TBudgetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& AReport) override
    {
        for (const Run& run : AReport)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("bytes_per_second"))
                FRates[run.benchmark_name()] = run.counters.at("bytes_per_second");
        ConsoleReporter::ReportRuns(AReport);
    }

    // Each coder's 10 MB rate at ALevel as a share of memcpy's in this run, beside its budget.
    void PrintBudgets(const std::string& ALevel) const
    {
        const std::string size = "/" + std::to_string(10 << 20);
        const auto memcpy = FRates.find("Memcpy" + size);
        if (memcpy == FRates.end())
            return;
        std::printf("\nShares of memcpy's rate at %s (budgets where memory, not the processor, is the limit):\n", ALevel.c_str());
        for (const auto& [coder, budget] : Budgets) {
            const auto rate = FRates.find(std::string(coder) + "/" + ALevel + size);
            if (rate != FRates.end())
                std::printf("  %-20s %.2f (budget %.2f)\n", coder, rate->second / memcpy->second, budget);
        }
    }

private:
    static constexpr std::pair<const char*, double> Budgets[] = {
        {"EncodeStream", 0.85}, {"StrictDecode", 0.95}, {"StreamDecodeOneLine", 0.6}, {"StreamDecodeLines76", 0.5}};
    std::map<std::string, double> FRates;
};

} // namespace

// Each coder at each vector level this machine has, beside memcpy of the same sizes; then the
// shares of memcpy's rate at the best level.
int main(int argc, char** argv)
{
    const std::vector<int64_t> sizes = {1 << 10, 1 << 20, 10 << 20};
    for (int64_t size : sizes)
        benchmark::RegisterBenchmark("Memcpy", Memcpy)->Arg(size);
    for (const TSimdLevel level : AvailableSimdLevels()) {
        const std::string name = SimdLevelName(level);
        auto at = [level](void (*ABody)(benchmark::State&)) {
            return [level, ABody](benchmark::State& AState) {
                SetSimdLevel(level);
                ABody(AState);
            };
        };
        for (int64_t size : sizes) {
            benchmark::RegisterBenchmark(("EncodeStream/" + name).c_str(), at(EncodeStream))->Arg(size);
            benchmark::RegisterBenchmark(("EncodeText/" + name).c_str(), at(EncodeText))->Arg(size);
        }
        benchmark::RegisterBenchmark(("StrictDecode/" + name).c_str(), at(StrictDecode))->Arg(10 << 20);
        benchmark::RegisterBenchmark(("StreamDecodeOneLine/" + name).c_str(), at(StreamDecodeOneLine))->Arg(10 << 20);
        benchmark::RegisterBenchmark(("StreamDecodeLines76/" + name).c_str(), at(StreamDecodeLines76))->Arg(10 << 20);
    }
    benchmark::Initialize(&argc, argv);
    TBudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintBudgets(SimdLevelName(AvailableSimdLevels().back()));
    benchmark::Shutdown();
    return 0;
}
