#include "shrink/svg/SvgAddress.h"

#include <QImage>
#include <optional>
#include <string_view>

#include "picture/SvgReader.h"

namespace {

const std::string_view Base64Prefix = "data:image/svg+xml;base64,";
const std::string_view PercentPrefix = "data:image/svg+xml,";
constexpr char HexDigits[] = "0123456789ABCDEF";

// Bytes a data address inside double quotes cannot hold as they are: the address's own escape and
// fragment ("%", "#"), markup and the quote ("<", ">", "\""), a character reference in an HTML
// attribute ("&"), an escape in a CSS string ("\\"), control characters and anything beyond ASCII.
const std::string_view PercentEncoded = "%#<>\"&\\";
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;

// The original is compared at its own size, within MaxProofSide a side, or in SizelessProofBox
// where it says none; ProbeBox only learns that size.
constexpr int MaxProofSide = 2048;
const QSize SizelessProofBox(512, 512);
const QSize ProbeBox(1, 1);

bool NeedsPercent(unsigned char AByte)
{
    return AByte < FirstPrintable || AByte >= Delete || PercentEncoded.find(static_cast<char>(AByte)) != std::string_view::npos;
}

TSvgPicture Drawn(const QByteArray& AText, QSize ABox)
{
    return RenderSvg(reinterpret_cast<const unsigned char*>(AText.constData()), static_cast<size_t>(AText.size()), ABox);
}

// Whether the minified text draws pixel for pixel as the original does.
TSvgRefusal Proof(const QByteArray& AOriginal, const QByteArray& AMinified)
{
    const TSvgPicture probe = Drawn(AOriginal, ProbeBox);
    if (probe.Image.isNull())
        return TSvgRefusal::NotDrawn;
    QSize box = probe.Size.isEmpty() ? SizelessProofBox : probe.Size;
    if (box.width() > MaxProofSide || box.height() > MaxProofSide)
        box = box.scaled(MaxProofSide, MaxProofSide, Qt::KeepAspectRatio);
    const TSvgPicture original = Drawn(AOriginal, box);
    if (original.Image.isNull())
        return TSvgRefusal::NotDrawn;
    const TSvgPicture minified = Drawn(AMinified, box);
    return minified.Image == original.Image && minified.Size == original.Size ? TSvgRefusal::None : TSvgRefusal::DrawnDifferently;
}

struct TForm {
    std::string Address;
    bool Minified; // of the minified text, not the original
};

const TForm& Shorter(const TForm& AFirst, const TForm& ASecond)
{
    return ASecond.Address.size() < AFirst.Address.size() ? ASecond : AFirst;
}

} // namespace

std::string Base64SvgAddress(const QByteArray& AText)
{
    return std::string(Base64Prefix) + AText.toBase64().toStdString();
}

std::string PercentSvgAddress(const QByteArray& AText)
{
    std::string address(PercentPrefix);
    address.reserve(address.size() + static_cast<size_t>(AText.size()));
    for (const char c : AText) {
        const auto byte = static_cast<unsigned char>(c);
        if (!NeedsPercent(byte)) {
            address += c;
            continue;
        }
        address += '%';
        address += HexDigits[byte >> 4];
        address += HexDigits[byte & 0xF];
    }
    return address;
}

TSvgAddress ShortestSvgAddress(const QByteArray& AText)
{
    TSvgAddress result;
    TSvgMinified minified = MinifiedSvg(AText);
    result.Refusal = minified.Refusal == TSvgRefusal::None ? Proof(AText, minified.Text) : minified.Refusal;
    if (result.Refusal != TSvgRefusal::None) {
        result.Address = Base64SvgAddress(AText);
        result.Base64Length = static_cast<int64_t>(result.Address.size());
        result.PercentLength = static_cast<int64_t>(PercentSvgAddress(AText).size());
        return result;
    }
    // The minified text may still be the longer where its escapes outweigh what it left out.
    const TForm base64 = Shorter({Base64SvgAddress(minified.Text), true}, {Base64SvgAddress(AText), false});
    const TForm percent = Shorter({PercentSvgAddress(minified.Text), true}, {PercentSvgAddress(AText), false});
    const TForm& chosen = Shorter(percent, base64);
    result.Address = chosen.Address;
    result.Base64Length = static_cast<int64_t>(base64.Address.size());
    result.PercentLength = static_cast<int64_t>(percent.Address.size());
    if (chosen.Minified)
        result.Removed = std::move(minified.Removed);
    return result;
}
