#pragma once
// An SVG document's data address in its shortest safe form: Base64, or the text percent-encoded
// where a data address inside double quotes (CSS url("..."), an HTML attribute) needs it. The
// document is first written shorter (SvgMinify), and the shorter text is used only once the
// bounded SVG reader draws it pixel for pixel as it draws the original; otherwise the address is
// the Base64 of the original bytes, and the result says why.
#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

#include "shrink/svg/SvgMinify.h"

struct TSvgAddress {
    std::string Address; // the shorter of the two forms
    int64_t Base64Length = 0; // of the Base64 address
    int64_t PercentLength = 0; // of the percent-encoded address
    std::vector<TSvgRemoval> Removed; // what the address leaves out of the original; none on refusal
    TSvgRefusal Refusal = TSvgRefusal::None; // why the original's Base64 was taken
};

TSvgAddress ShortestSvgAddress(const QByteArray& AText);

// The data addresses of the bytes as they are.
std::string Base64SvgAddress(const QByteArray& AText);
std::string PercentSvgAddress(const QByteArray& AText);
