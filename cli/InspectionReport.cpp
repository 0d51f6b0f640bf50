/*
 * Turns each file's payload findings into output in one of two forms. As text, Lines builds one
 * diagnostic line per payload, and Add prints those lines and updates the running counts. As JSON,
 * Lines answers nothing, Add collects one object per payload, and Finish prints the whole document
 * once. Callers take Lines for a file, pass its result to Add in file order, and call Finish last,
 * after every Add.
 */
#include "cli/InspectionReport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Writes the bytes unchanged and adds no newline; stdout is flushed only in Finish.
void Print(const QByteArray& AUtf8)
{
    std::fwrite(AUtf8.constData(), 1, static_cast<size_t>(AUtf8.size()), stdout);
}

void Print(const QString& AText)
{
    Print(AText.toUtf8());
}

// An absent declared type becomes JSON null. Counts go in as qint64 so they are stored as whole
// numbers.
QJsonObject JsonOf(const QString& AFileName, const TPayloadFinding& APayload)
{
    return {
        {QStringLiteral("file"), AFileName},
        {QStringLiteral("line"), qint64(APayload.Line)},
        {QStringLiteral("column"), qint64(APayload.Column)},
        {QStringLiteral("kind"), APayload.Kind},
        {QStringLiteral("mediaType"), APayload.MediaType},
        {QStringLiteral("declaredType"), APayload.DeclaredType ? QJsonValue(*APayload.DeclaredType) : QJsonValue()},
        {QStringLiteral("bytes"), qint64(APayload.Bytes)},
        {QStringLiteral("characters"), qint64(APayload.Characters)},
        {QStringLiteral("problems"), QJsonArray::fromStringList(APayload.Problems)},
        {QStringLiteral("truncated"), APayload.Truncated},
        {QStringLiteral("oversized"), APayload.Oversized},
    };
}

} // namespace

// Each string is translated once here. FDeclared and FBytesDecoded keep their %1, which Line fills
// for each payload.
TInspectionReport::TInspectionReport(bool AJson)
    : FJson(AJson)
    , FDeclared(QCoreApplication::translate("cli", "declared %1"))
    , FNoDeclaredType(QCoreApplication::translate("cli", "no declared type"))
    , FOk(QCoreApplication::translate("cli", "ok"))
    , FBytesDecoded(QCoreApplication::translate("cli", "%1 bytes"))
{
}

QString TInspectionReport::Line(const QString& AFileName, const TPayloadFinding& APayload) const
{
    const QString declared = APayload.DeclaredType ? FDeclared.arg(*APayload.DeclaredType) : FNoDeclaredType;
    // Several problems are joined with "; " on the same line.
    const QString problems = APayload.Problems.isEmpty() ? FOk : APayload.Problems.join(QStringLiteral("; "));
    return AFileName + u':' + QString::number(APayload.Line) + u':' + QString::number(APayload.Column) + QStringLiteral(": ") + APayload.Kind + QStringLiteral(", ")
        + FBytesDecoded.arg(APayload.Bytes) + QStringLiteral(", ") + declared + QStringLiteral(": ") + problems + u'\n';
}

QByteArray TInspectionReport::Lines(const QString& AFileName, const TFileInspection& AInspection) const
{
    QString lines;
    // In JSON mode the result is empty, so Add prints nothing for this file. The method is const
    // and reads only strings fixed at construction, so it does not touch the counts Add keeps.
    if (!FJson)
        for (const TPayloadFinding& payload : AInspection.Payloads)
            lines += Line(AFileName, payload);
    return lines.toUtf8();
}

void TInspectionReport::Add(const QString& AFileName, const TFileInspection& AInspection, const QByteArray& ALines)
{
    // A file counts even when it has no payloads, and its name is still listed in the JSON
    // "files".
    ++FFileCount;
    FFiles.append(AFileName);
    for (const TPayloadFinding& payload : AInspection.Payloads) {
        ++FPayloadCount;
        // The bool adds 1 for a payload with at least one problem and 0 otherwise; AnyProblem
        // depends on this count.
        FWithProblems += !payload.Problems.isEmpty();
        FBytes += payload.Bytes;
        if (FJson)
            FPayloads.append(JsonOf(AFileName, payload));
    }
    // Lines are printed here rather than in Lines, so the output follows the order of Add calls.
    Print(ALines);
}

void TInspectionReport::Finish()
{
    if (FJson) {
        const QJsonObject summary {
            {QStringLiteral("files"), qint64(FFileCount)},
            {QStringLiteral("payloads"), qint64(FPayloadCount)},
            {QStringLiteral("withProblems"), qint64(FWithProblems)},
            {QStringLiteral("bytes"), qint64(FBytes)},
        };
        // The document holds every file name and payload object gathered by Add, plus the totals.
        const QJsonObject document {{QStringLiteral("files"), FFiles}, {QStringLiteral("payloads"), FPayloads}, {QStringLiteral("summary"), summary}};
        Print(QJsonDocument(document).toJson(QJsonDocument::Indented));
    } else {
        Print(QCoreApplication::translate("cli", "files read: %1, payloads: %2, with problems: %3, bytes decoded: %4\n")
                  .arg(FFileCount)
                  .arg(FPayloadCount)
                  .arg(FWithProblems)
                  .arg(FBytes));
    }
    // Flushes everything Print buffered, text or JSON, before the command ends.
    std::fflush(stdout);
}
