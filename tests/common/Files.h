#pragma once
// Whole files read back for comparison, and the shared picture corpus that tests read real files
// from.
#include <filesystem>
#include <optional>
#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& APath);

// The picture corpus: the folder TESSALY_CORPUS names, or ../shared/corpus beside the project.
std::filesystem::path CorpusFolder();
// Why a test that needs the corpus cannot run, naming where it was looked for; none when it is there.
std::optional<std::string> MissingCorpus();
// Whether the tests run under CI, where a missing corpus is a failure, not a reason to skip.
bool RunningInCi();

// In a test that reads the corpus: skipped with one line when the corpus is missing, or failed
// under CI, so that CI can never pass on skips.
#define TESSALY_NEEDS_CORPUS()                                                                                                   \
    do {                                                                                                                         \
        if (const std::optional<std::string> missing = MissingCorpus()) {                                                        \
            if (RunningInCi())                                                                                                   \
                FAIL() << *missing;                                                                                              \
            GTEST_SKIP() << *missing;                                                                                            \
        }                                                                                                                        \
    } while (false)
