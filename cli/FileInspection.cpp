#include "cli/FileInspection.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>

#include "inspect/Base64Diagnosis.h"
#include "inspect/Base64Payloads.h"

namespace {

QString ToQString(std::u16string_view AText)
{
    return QString(reinterpret_cast<const QChar*>(AText.data()), static_cast<qsizetype>(AText.size()));
}

TPayloadFinding Finding(std::u16string_view AText, const TPayload& APayload, const TTextPlaces& APlaces, std::optional<int64_t> AMaxBytes)
{
    // The bytes kept of a payload are all of them where it is no larger.
    const std::string decoded = static_cast<int64_t>(APayload.FirstBytes.size()) == APayload.Bytes ? std::string() : PayloadBytes(AText, APayload);
    const std::string_view bytes = decoded.empty() ? std::string_view(APayload.FirstBytes) : std::string_view(decoded);
    const std::optional<TTruncation> truncation = PayloadTruncation(APayload, bytes);
    const TDataKind kind = APayload.Kind();
    TPayloadFinding finding;
    finding.Line = APlaces.Line(APayload.Start);
    finding.Column = APlaces.Column(APayload.Start);
    finding.Kind = QString::fromUtf8(kind.Name);
    finding.MediaType = QString::fromUtf8(kind.MediaType);
    if (APayload.IsDataAddress)
        finding.DeclaredType = ToQString(Shown(APayload.DeclaredType + APayload.Parameters));
    finding.Bytes = APayload.Bytes;
    finding.Characters = APayload.End - APayload.Start;
    for (const String& sentence : FileDiagnosis(AText, APayload, APlaces, truncation))
        finding.Problems << ToQString(sentence);
    finding.Truncated = truncation.has_value();
    finding.Oversized = AMaxBytes && APayload.Bytes > *AMaxBytes;
    if (finding.Oversized)
        finding.Problems << QCoreApplication::translate("cli", "%1 bytes decoded, more than the %2 that --max-bytes allows").arg(APayload.Bytes).arg(*AMaxBytes);
    return finding;
}

} // namespace

TFileInspection InspectText(std::string_view AUtf8, std::optional<int64_t> AMaxBytes, std::u16string& ARoom)
{
    // No byte makes more than one unit of UTF-16: four-byte sequences make two. The room grows
    // twofold, its old text dropped rather than copied: a folder's files of about one size then
    // need fresh pages once, not at every larger one.
    if (ARoom.size() < AUtf8.size()) {
        const size_t size = std::max(AUtf8.size(), 2 * ARoom.size());
        ARoom.clear();
        ARoom.resize(size);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    auto* room = reinterpret_cast<QChar*>(ARoom.data());
    const QChar* end = utf8.appendToBuffer(room, QByteArrayView(AUtf8.data(), static_cast<qsizetype>(AUtf8.size())));
    const std::u16string_view text(ARoom.data(), static_cast<size_t>(end - room));
    const std::vector<TPayload> payloads = FindPayloads(text);
    const TTextPlaces places = PayloadPlaces(text, 0, payloads);
    TFileInspection inspection;
    inspection.Capped = payloads.size() == MaxPayloads;
    inspection.Payloads.reserve(payloads.size());
    for (const TPayload& payload : payloads)
        inspection.Payloads.push_back(Finding(text, payload, places, AMaxBytes));
    return inspection;
}
