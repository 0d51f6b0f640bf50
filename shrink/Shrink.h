#pragma once
// Pictures made smaller without changing a pixel: what was taken out, or why the original is kept.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/String.h"

struct TShrunk {
    std::string Bytes; // the smaller picture, or the original where it is kept
    std::vector<String> Removed; // what the smaller picture leaves out, each named once
    std::optional<String> KeptBecause; // why the original is kept, where it is
};

// How long a shrinker may work, and the flag that stops it early; both are looked at between trials.
struct TShrinkWork {
    std::chrono::steady_clock::time_point Deadline;
    const std::atomic<bool>* Cancel = nullptr;

    bool Cancelled() const { return Cancel && Cancel->load(std::memory_order_relaxed); }
    bool OutOfTime() const { return std::chrono::steady_clock::now() >= Deadline; }
    double SecondsLeft() const { return std::chrono::duration<double>(Deadline - std::chrono::steady_clock::now()).count(); }
};

// The work a picture of AByteCount bytes is given from now: 0.2 s for an icon of a few kilobytes,
// growing with the size's logarithm to 2 s at a megabyte and beyond.
TShrinkWork ShrinkWorkFor(size_t AByteCount, const std::atomic<bool>* ACancel = nullptr);

// The same pixels in fewer bytes: chunks that do not change how the picture looks left out, the
// smallest exact colour type, no interlacing, each row's filter and the deflating at their best.
TShrunk ShrinkPng(std::string_view ABytes, const TShrinkWork& AWork);

// The picture made smaller by the shrinker of its kind (PNG or JPEG); any other kind kept, saying so.
TShrunk ShrinkPicture(std::string_view ABytes, const TShrinkWork& AWork);
