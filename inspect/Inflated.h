#pragma once
// The start of a zlib stream, inflated only as far as the caller needs, so that a small stream
// that inflates to gigabytes costs no more than that.
#include <string>
#include <string_view>

// AData inflated to at most AMaxBytes; what could be inflated of it where it is damaged.
std::string InflatedStart(std::string_view AData, size_t AMaxBytes);
