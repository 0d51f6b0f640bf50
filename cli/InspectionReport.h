#pragma once
// What inspect says of the files it read: a line for each payload in the form compilers write
// their diagnostics, "file:line:column: kind, bytes, declared type: what stands in the way",
// and a summary line; or one JSON document with the same facts under stable English keys.
#include <QJsonArray>
#include <QString>

#include "cli/FileInspection.h"

class TInspectionReport {
public:
    explicit TInspectionReport(bool AJson);

    // The lines of a file's payloads as UTF-8 (none for JSON): made on the file's own thread, as
    // a style sheet has thousands.
    QByteArray Lines(const QString& AFileName, const TFileInspection& AInspection) const;
    // A file's payloads and their lines, in the order the files are given; lines are written at once.
    void Add(const QString& AFileName, const TFileInspection& AInspection, const QByteArray& ALines);
    // The summary line, or the whole JSON document.
    void Finish();
    bool AnyProblem() const { return FWithProblems > 0; }

private:
    QString Line(const QString& AFileName, const TPayloadFinding& APayload) const;

    bool FJson;
    // The words of every line, translated once: a style sheet has thousands of lines.
    const QString FDeclared, FNoDeclaredType, FOk, FBytesDecoded;
    QJsonArray FFiles, FPayloads;
    int64_t FFileCount = 0, FPayloadCount = 0, FWithProblems = 0, FBytes = 0;
};
