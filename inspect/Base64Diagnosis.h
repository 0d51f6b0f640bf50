#pragma once
// What the checker says of a payload: a sentence for each problem, saying what and where, and
// the facts of its size beside the limits build tools inline by.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "inspect/Base64Payloads.h"
#include "inspect/Truncation.h"

// Lines and columns of the positions of a part of a text that starts at AOffset, in the whole
// text, counted from 1; CR LF, CR and LF end lines. The positions to be asked for are given when
// it is made and found in one pass over the text; any other is counted on from the nearest given
// one before it. The whole text must outlive it.
class TTextPlaces {
public:
    explicit TTextPlaces(std::u16string_view AWhole, int64_t AOffset = 0, std::vector<int64_t> APositions = {});
    int64_t Line(int64_t APosition) const;
    int64_t Column(int64_t APosition) const;
    // "第 3 行第 5 列"
    String Of(int64_t APosition) const;

private:
    // A position in the whole text, its line and where that line starts.
    struct TPlace {
        int64_t Position = 0;
        int64_t Line = 1;
        int64_t LineStart = 0;
    };
    // AFrom's place carried on to ATo, counting the line breaks between.
    TPlace Walked(TPlace AFrom, int64_t ATo) const;
    TPlace PlaceOf(int64_t APosition) const;

    std::u16string_view FWhole;
    int64_t FOffset;
    std::vector<TPlace> FPlaces; // in order, the first at the text's start
};

// The text as the user should read it: characters that show nothing, or that turn the direction
// of the text around them ("image/\u202Egnp.exe" reads "image/exe.png"), as "<U+202E>".
String Shown(std::u16string_view AText);

// The places of the payloads found in a part of AWhole that starts at AOffset: where each starts
// and where each of its problems first stands, all that the checker shows.
TTextPlaces PayloadPlaces(std::u16string_view AWhole, int64_t AOffset, const std::vector<TPayload>& APayloads);

// Whether the picture container (and so the right-hand conversion button) reads data that starts
// with these bytes.
bool PictureReads(std::string_view AFirstBytes);

// Whether the payload's data is cut short: its bytes end before their structure does, or a
// display's "..." stands right after it.
std::optional<TTruncation> PayloadTruncation(const TPayload& APayload, std::string_view ABytes);

// The sentences said of the payload; ATruncation is that of its whole bytes, once they are read
// (PayloadTruncation), and none before.
std::vector<String> Diagnosis(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces,
    const std::optional<TTruncation>& ATruncation);
// The same for a payload a project's file holds, where its syntax around the data is no fault:
// only what is wrong with the data itself (cut short, a stray or surplus character, "=" inside,
// bits after its last byte, a declared type its bytes contradict, "-" or "_" in an address); no
// sentence where nothing is.
std::vector<String> FileDiagnosis(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces,
    const std::optional<TTruncation>& ATruncation);

// The length of the payload's clean data address, "data:<type>;base64,<characters>".
int64_t DataAddressLength(const TPayload& APayload);
// What the address costs in a page served with gzip, its text deflated at gzip's usual level; a
// long one's cost estimated from evenly spaced samples.
int64_t GzipSize(const String& AAddress);
// Bytes, characters, the address's length and its gzip cost (when known), and the inlining limits.
std::vector<String> SizeFacts(const TPayload& APayload, std::optional<int64_t> AGzipSize);

// Build tools' default limits below which they inline a file as a data address.
constexpr int64_t ViteInlineLimit = 4096;    // build.assetsInlineLimit: files smaller than this
constexpr int64_t WebpackInlineLimit = 8096; // asset modules' dataUrlCondition.maxSize: at most this
